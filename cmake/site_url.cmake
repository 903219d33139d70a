# The product's web site address (SETUP_SITE_URL): scheme and host, with an optional port and
# nothing after it. The uninstall record appends "/" to it and the credit label opens it as it
# is, so a path or a trailing "/" would give addresses such as "https://host//".
# Included by cmake/parts/site.cmake; also runs alone: cmake -DSETUP_SITE_URL=... -P <this file>.
function(setup_check_site_url url)
  if(NOT url MATCHES "^https?://[A-Za-z0-9.-]+(:[0-9]+)?$")
    message(FATAL_ERROR
      "SETUP_SITE_URL must be http(s)://host[:port], without a path and without a trailing /: \"${url}\"")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  setup_check_site_url("${SETUP_SITE_URL}")
endif()
