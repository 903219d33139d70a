// One run of the ZIP reader over arbitrary bytes, shared by the libFuzzer target and the
// mutation driver. Aborts when an invariant breaks; sanitizers catch the rest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zipfuzz {

// Reads the directory, checks every name and extracts into memory with two threads; no file
// may receive more bytes than the largest declared size.
void RunInMemory(const std::uint8_t* data, std::size_t size);

// Extracts into `root`/target on disk and aborts if anything appears in `root` outside the
// target or a temporary file is left behind. `root` must exist and be empty; it is emptied.
void RunOnDisk(const std::uint8_t* data, std::size_t size, const std::string& root);

}  // namespace zipfuzz
