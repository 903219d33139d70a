# The bare window program the Wine benchmark (bench/wine_bench.sh) measures setup.exe's start
# against; built for Windows, never a test.
if(WIN32)
  add_executable(bare_window WIN32 ${PROJECT_SOURCE_DIR}/bench/bare_window.cpp)
  target_link_options(bare_window PRIVATE -municode -static -static-libgcc -static-libstdc++)
endif()
