# The product's web site: the credit label opens it, the uninstall record names it (with "/").
set(SETUP_SITE_URL "https://www.example.com" CACHE STRING "The product's web site address, without a trailing /")
include(${PROJECT_SOURCE_DIR}/cmake/site_url.cmake)
setup_check_site_url("${SETUP_SITE_URL}")
foreach(target IN ITEMS setup_core setup_portable)
  if(TARGET ${target})
    target_compile_definitions(${target} PUBLIC SETUP_SITE_URL="${SETUP_SITE_URL}")
  endif()
endforeach()
