# The stand-in program that process tests start under the names of the application and the
# companion tool. It sits beside the test executables.
if(WIN32 AND SETUP_TESTS AND CMAKE_SIZEOF_VOID_P EQUAL 8)
  add_executable(standin_sleeper WIN32 ${PROJECT_SOURCE_DIR}/tests/win/standin/standin_sleeper.cpp)
  target_link_options(standin_sleeper PRIVATE -municode -static -static-libgcc)
  set_target_properties(standin_sleeper PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/win)

  # The test targets exist only once tests/win has been read: attach the dependency at the end.
  function(setup_processes_test_needs_standin)
    foreach(test win_processes_test win_folder_choice_test)
      if(TARGET ${test})
        add_dependencies(${test} standin_sleeper)
      endif()
    endforeach()
  endfunction()
  cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL setup_processes_test_needs_standin)
endif()
