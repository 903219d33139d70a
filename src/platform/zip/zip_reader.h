// Reading the directory of a ZIP archive held in memory. Portable: no operating system.
//
// Nothing the archive says is trusted before it is checked: the end record and the central
// directory must lie inside the bytes, every entry's local header and data must lie before the
// central directory, and no two entries' data may overlap. Sizes are kept as declared; the
// extractor bounds its output by them and verifies length and CRC-32.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zip {

struct Entry {
    std::string name;            // raw bytes of the central directory's name
    bool utf8 = false;           // general-purpose flag 0x0800: name in UTF-8, else code page 936
    std::uint16_t flags = 0;     // general-purpose flags
    std::uint16_t method = 0;    // 0 stored, 8 deflate
    std::uint32_t crc32 = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t uncompressedSize = 0;
    std::uint64_t headerOffset = 0;  // local header
    std::uint64_t dataOffset = 0;    // first byte of the (compressed) data
};

enum class OpenStatus {
    kOk,
    kNoEndRecord,       // not a ZIP archive (or something follows the end record)
    kMultiDisk,         // spanned archives are not supported
    kZip64,             // ZIP64 archives are not supported (a plain count of 0xFFFF is read
                        // as such when the directory holds exactly that many entries)
    kBadDirectory,      // central directory outside the bytes or malformed
    kBadLocalHeader,    // a local header or its data lies outside the bytes or overlaps another
};

// The entries of the archive in `data` (`size` bytes), in central-directory order. `data` must
// stay valid while the entries are used. On failure `entries` is empty.
OpenStatus ReadDirectory(const std::uint8_t* data, std::size_t size, std::vector<Entry>& entries);

}  // namespace zip
