# The race tests run a program that swaps a folder for a link while the installer works in it:
# a Windows program, so that Wine applies the installer's sharing modes to it.
if(WIN32 AND SETUP_TESTS AND CMAKE_SIZEOF_VOID_P EQUAL 8)
  add_executable(folder_swapper_program ${PROJECT_SOURCE_DIR}/tests/win/programs/folder_swapper.cpp)
  target_link_options(folder_swapper_program PRIVATE -mconsole -municode -static -static-libgcc -static-libstdc++)
  target_compile_definitions(folder_swapper_program PRIVATE UNICODE _UNICODE)
  set_target_properties(folder_swapper_program PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/win)

  function(setup_folders_configure_tests)
    if(TARGET win_install_race_test)
      add_dependencies(win_install_race_test folder_swapper_program)
      target_compile_definitions(win_install_race_test PRIVATE
        INSTALL_RACE_SWAPPER="$<TARGET_FILE_NAME:folder_swapper_program>")
    endif()
  endfunction()
  cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL setup_folders_configure_tests)
endif()
