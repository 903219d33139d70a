# The product's web site: the credit label opens it, the uninstall record names it (with "/").
set(SETUP_SITE_URL "https://www.example.com" CACHE STRING "The product's web site address, without a trailing /")
foreach(target IN ITEMS setup_core setup_portable)
  if(TARGET ${target})
    target_compile_definitions(${target} PUBLIC SETUP_SITE_URL="${SETUP_SITE_URL}")
  endif()
endforeach()
