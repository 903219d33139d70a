# The finish actions' tests run the payload's stand-in launcher and application and open the
# offer marker program as a downloaded offer: they are built first and found by path.
if(WIN32 AND SETUP_TESTS AND CMAKE_SIZEOF_VOID_P EQUAL 8)
  function(setup_finish_configure_tests)
    if(TARGET win_finish_test)
      add_dependencies(win_finish_test payload_vlmlaunch payload_vlmdecora offer_marker_program)
      target_compile_definitions(win_finish_test PRIVATE
        FINISH_TEST_LAUNCHER="Z:$<TARGET_FILE:payload_vlmlaunch>"
        FINISH_TEST_APPLICATION="Z:$<TARGET_FILE:payload_vlmdecora>"
        FINISH_TEST_MARKER="Z:$<TARGET_FILE:offer_marker_program>")
    endif()
  endfunction()
  cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL setup_finish_configure_tests)
endif()
