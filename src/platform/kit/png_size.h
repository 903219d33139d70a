// The size a PNG file declares in its header, read without decoding the picture.
#pragma once

#include <cstddef>
#include <optional>

namespace kit {

struct PictureSize {
    int width = 0;
    int height = 0;
    bool operator==(const PictureSize& o) const { return width == o.width && height == o.height; }
};

// The width and height of the PNG in `data` (its signature followed by the IHDR chunk);
// nothing when the bytes are too short, not a PNG, or declare a zero or oversized dimension.
std::optional<PictureSize> ReadPngSize(const unsigned char* data, std::size_t size);

}  // namespace kit
