/*
 * Reads a PNG's width and height straight from the fixed header bytes, without decoding the
 * picture. The signature is checked first, then the chunk type at offset 12; the two big-endian
 * dimensions follow at offsets 16 and 20.
 */
#include "platform/kit/png_size.h"

#include <cstdint>
#include <cstring>

namespace kit {

namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// 8 signature bytes, 4 length bytes and 4 type bytes put the width at 16 and the height at 20, so
// 24 bytes must be present.
constexpr std::size_t kHeaderEnd = 24;             // signature, chunk length, "IHDR", width, height
constexpr std::uint32_t kLargest = 0x7FFFFFFFu;    // PNG's own limit for a dimension

std::uint32_t BigEndian(const unsigned char* p) {
    return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
           (static_cast<std::uint32_t>(p[2]) << 8) | p[3];
}

}  // namespace

std::optional<PictureSize> ReadPngSize(const unsigned char* data, std::size_t size) {
    if (!data || size < kHeaderEnd) return std::nullopt;
    if (std::memcmp(data, kSignature, sizeof kSignature) != 0) return std::nullopt;
    // The chunk's declared length is not checked; only its type is.
    if (std::memcmp(data + 12, "IHDR", 4) != 0) return std::nullopt;
    const std::uint32_t width = BigEndian(data + 16);
    const std::uint32_t height = BigEndian(data + 20);
    // Zero sizes and sizes above 2^31-1 are refused, so the cast to int below cannot go negative.
    if (width == 0 || height == 0 || width > kLargest || height > kLargest) return std::nullopt;
    return PictureSize{static_cast<int>(width), static_cast<int>(height)};
}

}  // namespace kit
