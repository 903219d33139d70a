# The optional offers: where they are downloaded from and what they must hash to.
set(SETUP_OFFER_HOST "https://download.example.com" CACHE STRING
    "Scheme and host (no trailing /) of the offers' download server")
set(SETUP_PICTURE_OFFER_SHA256 "" CACHE STRING
    "SHA-256 (64 hex digits) of the picture viewer's installer; empty: require an Authenticode signature")
set(SETUP_BROWSER_OFFER_SHA256 "" CACHE STRING
    "SHA-256 (64 hex digits) of the browser's installer; empty: require an Authenticode signature")

foreach(setting SETUP_PICTURE_OFFER_SHA256 SETUP_BROWSER_OFFER_SHA256)
  if(NOT "${${setting}}" STREQUAL "" AND NOT "${${setting}}" MATCHES "^[0-9A-Fa-f]+$")
    message(FATAL_ERROR "${setting} must be 64 hexadecimal digits or empty")
  endif()
  string(LENGTH "${${setting}}" setting_length)
  if(NOT setting_length EQUAL 0 AND NOT setting_length EQUAL 64)
    message(FATAL_ERROR "${setting} must be 64 hexadecimal digits or empty")
  endif()
endforeach()
if(NOT SETUP_OFFER_HOST MATCHES "^https?://[^/]+$")
  message(FATAL_ERROR "SETUP_OFFER_HOST must be http(s)://host[:port] without a path")
endif()

if(WIN32)
  target_compile_definitions(setup_core PUBLIC
    SETUP_OFFER_HOST="${SETUP_OFFER_HOST}"
    SETUP_PICTURE_OFFER_SHA256="${SETUP_PICTURE_OFFER_SHA256}"
    SETUP_BROWSER_OFFER_SHA256="${SETUP_BROWSER_OFFER_SHA256}")

  if(SETUP_TESTS AND CMAKE_SIZEOF_VOID_P EQUAL 8)
    # A small program the offer tests download and open through the shell: it leaves a marker
    # file beside itself. Built next to the test programs so they can find it.
    add_executable(offer_marker_program ${PROJECT_SOURCE_DIR}/tests/win/programs/offer_marker.cpp)
    target_link_options(offer_marker_program PRIVATE -mwindows -municode -static -static-libgcc -static-libstdc++)
    target_compile_definitions(offer_marker_program PRIVATE UNICODE _UNICODE)
    set_target_properties(offer_marker_program PROPERTIES
      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/win)

    # Runs once the test targets exist: the loopback server needs Winsock.
    function(setup_offers_configure_tests)
      if(TARGET win_test_support)
        target_link_libraries(win_test_support PUBLIC ws2_32)
      endif()
      foreach(test win_offers_test win_shell_open_test)
        if(TARGET ${test})
          add_dependencies(${test} offer_marker_program)
        endif()
      endforeach()
    endfunction()
    cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL setup_offers_configure_tests)
  endif()
endif()
