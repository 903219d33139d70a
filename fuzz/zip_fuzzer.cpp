// libFuzzer entry (clang with -fsanitize=fuzzer,address).
#include "zip_fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zipfuzz::RunInMemory(data, size);
    return 0;
}
