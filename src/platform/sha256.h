// SHA-256 (FIPS 180-4). Portable: no operating system is needed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/text.h"

namespace rt {

using Sha256Digest = std::array<std::uint8_t, 32>;

// A digest computed piece by piece, for data that is never held whole.
class Sha256Stream {
public:
    Sha256Stream();
    // Adds `size` bytes at `data` (null allowed when size is 0).
    void Add(const std::uint8_t* data, std::size_t size);
    // The digest of everything added; the stream is spent afterwards.
    Sha256Digest Finish();

private:
    std::uint32_t state_[8];
    std::uint8_t pending_[64];
    std::size_t pendingSize_ = 0;
    std::uint64_t total_ = 0;
};

// The digest of `size` bytes at `data` (null allowed when size is 0).
Sha256Digest Sha256(const std::uint8_t* data, std::size_t size);
inline Sha256Digest Sha256(const Bytes& data) { return Sha256(data.data(), data.size()); }

// The digest as 64 lower-case hexadecimal digits.
Text Sha256Hex(const Bytes& data);

// Reads 64 hexadecimal digits (either case, nothing else) into `digest`. False, and `digest`
// untouched, for any other text.
bool ParseSha256Hex(const Text& text, Sha256Digest& digest);

}  // namespace rt
