// libFuzzer entry (clang with -fsanitize=fuzzer,address). Each input is read and inflated in
// memory on one thread, so long runs go fast; the whole extraction road (folders, threads,
// files) is mutated by the smoke run.
#include "zip_fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zipfuzz::RunInMemory(data, size);
    return 0;
}
