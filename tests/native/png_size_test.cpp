// The PNG header reader that gives a skin's size before its pixels are decoded.
#include <gtest/gtest.h>

#include <string>

#include "platform/kit/png_size.h"

namespace {

using kit::PictureSize;
using kit::ReadPngSize;

// A PNG's first 24 bytes (and an IDAT-less rest, which the reader never looks at).
std::string Header(unsigned width, unsigned height, const char* chunk = "IHDR") {
    // The signature is given an explicit length of 8, like the pieces after it, so each part is
    // exactly the bytes written.
    std::string bytes("\x89PNG\r\n\x1a\n", 8);
    // The length field 00 00 00 0D says the first chunk holds 13 data bytes. Its embedded zeros
    // need the explicit length 4.
    bytes += std::string("\0\0\0\x0d", 4) + chunk;
    for (unsigned v : {width, height}) {
        // Each dimension is written big-endian, most significant byte first. For example, 615
        // becomes 00 00 02 67.
        for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((v >> shift) & 0xFF);
    }
    // The five remaining chunk bytes give 8 + 4 + 4 + 8 + 5 = 29 bytes. The reader needs only the
    // first 24, so a size of 24 succeeds and 23 fails.
    return bytes + std::string("\x08\x06\0\0\0", 5);
}

// The size is passed apart from the string, so a case can offer the reader fewer bytes than it
// holds.
std::optional<PictureSize> Read(const std::string& bytes, std::size_t size) {
    return ReadPngSize(reinterpret_cast<const unsigned char*>(bytes.data()), size);
}

// Zero dimensions and values from 0x80000000 up give nothing, while 0x7FFFFFFF is still accepted.
// A first chunk other than IHDR or a wrong signature also gives nothing.
TEST(PngSize, ReadsTheDeclaredSizeOrNothing) {
    const struct {
        const char* what;
        std::string bytes;
        std::size_t size;
        std::optional<PictureSize> expected;
    } cases[] = {
        {"background", Header(615, 475), 29, PictureSize{615, 475}},
        {"one pixel", Header(1, 1), 24, PictureSize{1, 1}},
        {"largest", Header(0x7FFFFFFF, 2), 29, PictureSize{0x7FFFFFFF, 2}},
        {"cut short", Header(615, 475), 23, std::nullopt},
        {"empty", std::string(), 0, std::nullopt},
        {"zero width", Header(0, 475), 29, std::nullopt},
        {"zero height", Header(615, 0), 29, std::nullopt},
        {"beyond PNG's limit", Header(0x80000000u, 4), 29, std::nullopt},
        {"other first chunk", Header(615, 475, "IDAT"), 29, std::nullopt},
        {"not a PNG", std::string("GIF89a") + std::string(30, '\0'), 36, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(Read(c.bytes, c.size), c.expected) << c.what;
    // A null buffer gives nothing even when a non-zero size is claimed.
    EXPECT_EQ(ReadPngSize(nullptr, 100), std::nullopt);
}

}  // namespace
