# The product's web site address is checked when the build is configured: the values that are
# accepted and refused, and a refused one stopping a real configuration of the project with the
# error. Run as: cmake -DSOURCE_DIR=<project> -DWORK_DIR=<scratch folder> -P <this file>
set(check ${SOURCE_DIR}/cmake/site_url.cmake)
set(accepted "https://www.example.com" "http://example.com" "https://shop.example.com:8443" "https://127.0.0.1")
set(refused "https://www.example.com/" "https://www.example.com/about" "https://www.example.com//"
            "www.example.com" "ftp://example.com" "https://" "https://exa\"mple.com" "https://a b.com"
            "https://example.com?x=1" "https://example.com:")
foreach(url IN LISTS accepted)
  execute_process(COMMAND ${CMAKE_COMMAND} "-DSETUP_SITE_URL=${url}" -P ${check}
                  RESULT_VARIABLE result ERROR_VARIABLE error)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "refused ${url}: ${error}")
  endif()
endforeach()
foreach(url IN LISTS refused)
  execute_process(COMMAND ${CMAKE_COMMAND} "-DSETUP_SITE_URL=${url}" -P ${check}
                  RESULT_VARIABLE result ERROR_VARIABLE error)
  if(result EQUAL 0 OR NOT error MATCHES "SETUP_SITE_URL must be http\\(s\\)://host\\[:port\\]")
    message(FATAL_ERROR "accepted ${url}: ${result} ${error}")
  endif()
endforeach()

# The project's own configuration stops with the error.
file(REMOVE_RECURSE ${WORK_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR} -DSETUP_TESTS=OFF
                        "-DSETUP_SITE_URL=https://www.example.com/"
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE error)
file(REMOVE_RECURSE ${WORK_DIR})
if(result EQUAL 0 OR NOT error MATCHES "SETUP_SITE_URL must be")
  message(FATAL_ERROR "the project configured with a trailing /: ${result} ${error}")
endif()
