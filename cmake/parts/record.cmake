# Slogans in the shortcuts' descriptions (UTF-8 here; the compiler turns them into code page 936).
set(SETUP_APP_SLOGAN "网店装修设计好帮手" CACHE STRING "The application's slogan in its shortcut descriptions")
set(SETUP_TOOL_SLOGAN "店铺图片素材处理助手" CACHE STRING "The companion tool's slogan in its shortcut descriptions")
foreach(target IN ITEMS setup_core setup_portable)
  if(TARGET ${target})
    target_compile_definitions(${target} PUBLIC SETUP_APP_SLOGAN="${SETUP_APP_SLOGAN}"
                               SETUP_TOOL_SLOGAN="${SETUP_TOOL_SLOGAN}")
  endif()
endforeach()

# A small driver for the shortcut end-to-end test: creates the installer's shortcuts for a given
# install folder and prints where they lie, so the test reads them back from the Linux side.
if(SETUP_TESTS AND WIN32)
  add_executable(shortcut_driver ${PROJECT_SOURCE_DIR}/tests/e2e/drivers/shortcut_driver.cpp)
  target_link_libraries(shortcut_driver PRIVATE setup_core)
  target_link_options(shortcut_driver PRIVATE -mconsole -municode)
endif()
