# The ZIP reader's native extras: the mutation smoke run (a test), a libFuzzer target when the
# compiler is clang, and the extraction benchmark (built, never registered as a test).
if(NOT WIN32)
  file(GLOB zip_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/platform/zip/*.cpp)

  if(SETUP_TESTS)
    add_executable(zip_fuzz_smoke ${PROJECT_SOURCE_DIR}/fuzz/zip_fuzz_smoke.cpp ${PROJECT_SOURCE_DIR}/fuzz/zip_fuzz_target.cpp)
    target_link_libraries(zip_fuzz_smoke PRIVATE setup_portable)
    add_test(NAME native.zip_fuzz_smoke COMMAND zip_fuzz_smoke 5)
    set_tests_properties(native.zip_fuzz_smoke PROPERTIES TIMEOUT 120)
  endif()

  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_executable(zip_fuzzer ${PROJECT_SOURCE_DIR}/fuzz/zip_fuzzer.cpp ${PROJECT_SOURCE_DIR}/fuzz/zip_fuzz_target.cpp ${zip_sources})
    target_include_directories(zip_fuzzer PRIVATE ${PROJECT_SOURCE_DIR}/src)
    # clang has no GBK execution character set; the reader has no non-ASCII literals.
    get_target_property(fuzzer_options zip_fuzzer COMPILE_OPTIONS)
    list(REMOVE_ITEM fuzzer_options -fexec-charset=GBK)
    set_target_properties(zip_fuzzer PROPERTIES COMPILE_OPTIONS "${fuzzer_options}")
    target_compile_options(zip_fuzzer PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(zip_fuzzer PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(zip_fuzzer PRIVATE ZLIB::ZLIB)
  endif()

  # Without sanitizers, so the figures are the reader's own: the extractor as a program, and the
  # benchmark that times it against other tools as whole processes.
  add_executable(extract_zip ${PROJECT_SOURCE_DIR}/bench/extract_zip.cpp ${zip_sources})
  target_include_directories(extract_zip PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(extract_zip PRIVATE -O2)
  find_package(Threads REQUIRED)
  target_link_libraries(extract_zip PRIVATE ZLIB::ZLIB Threads::Threads)

  add_executable(bench_extract ${PROJECT_SOURCE_DIR}/bench/bench_extract.cpp ${PROJECT_SOURCE_DIR}/bench/bench_archives.cpp)
  target_compile_options(bench_extract PRIVATE -O2)
  target_compile_definitions(bench_extract PRIVATE BENCH_DEFAULT_ARCHIVE="${SETUP_PAYLOAD_DIR}/velcore.zip"
                             BENCH_EXTRACTOR="$<TARGET_FILE:extract_zip>" BENCH_WORK_DIR="${CMAKE_BINARY_DIR}/bench")
  target_link_libraries(bench_extract PRIVATE ZLIB::ZLIB)
  add_dependencies(bench_extract extract_zip payload_archives)
endif()
