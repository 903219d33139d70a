# WinINet and WinTrust serve only the offers after an installation. Linked through delay-load
# import libraries, they are loaded at their first call instead of before the program starts
# (together some 15 ms of every start under Wine). A function missing from its .def file fails
# the link, so the lists cannot fall behind the code.
if(WIN32)
  if(NOT CMAKE_DLLTOOL)
    string(REGEX REPLACE "g\\+\\+(-posix)?$" "dlltool" SETUP_DLLTOOL_GUESS "${CMAKE_CXX_COMPILER}")
    find_program(CMAKE_DLLTOOL NAMES ${SETUP_DLLTOOL_GUESS} REQUIRED)
  endif()
  foreach(dll wininet wintrust)
    set(def ${PROJECT_SOURCE_DIR}/cmake/delayload/${dll}.def)
    set(lib ${CMAKE_CURRENT_BINARY_DIR}/delayload/lib${dll}_delay.a)
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
      # 32-bit: the code refers to Name@N, the DLL exports plain Name.
      set(def_used ${def})
      set(kill_at --kill-at)
    else()
      file(READ ${def} text)
      string(REGEX REPLACE "@[0-9]+" "" text "${text}")
      set(def_used ${CMAKE_CURRENT_BINARY_DIR}/delayload/${dll}.def)
      file(WRITE ${def_used} "${text}")
      set(kill_at)
    endif()
    add_custom_command(OUTPUT ${lib}
      COMMAND ${CMAKE_DLLTOOL} ${kill_at} --input-def ${def_used} --dllname ${dll}.dll --output-delaylib ${lib}
      DEPENDS ${def} VERBATIM)
    add_custom_target(${dll}_delay_lib DEPENDS ${lib})
    add_library(${dll}_delay STATIC IMPORTED GLOBAL)
    set_target_properties(${dll}_delay PROPERTIES IMPORTED_LOCATION ${lib})
    add_dependencies(${dll}_delay ${dll}_delay_lib)
    target_link_libraries(setup_core PUBLIC ${dll}_delay)
  endforeach()
endif()
