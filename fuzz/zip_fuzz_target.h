// One run of the ZIP reader over arbitrary bytes, shared by the libFuzzer target and the
// mutation driver. Aborts when an invariant breaks; sanitizers catch the rest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zipfuzz {

// Reads the directory, checks every name and inflates every entry into memory on the calling
// thread, with one buffer kept from run to run (no files, threads or large allocations per
// input); no entry may produce more bytes than it declares.
void RunInMemory(const std::uint8_t* data, std::size_t size);

// The whole extraction road into an in-memory sink with two threads: names that reach the sink
// are safe and no file receives more bytes than the largest declared size.
void RunExtraction(const std::uint8_t* data, std::size_t size);

// Extracts into `root`/target on disk and aborts if anything appears in `root` outside the
// target or a temporary file is left behind. `root` must exist and be empty; it is emptied.
void RunOnDisk(const std::uint8_t* data, std::size_t size, const std::string& root);

}  // namespace zipfuzz
