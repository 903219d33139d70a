/*
 * Reads the central directory of an in-memory ZIP archive into Entry records, refusing ZIP64,
 * multi-disk and inconsistent archives. Read finds the end record and screens out ZIP64 markers.
 * ReadEntries checks each central header against its local header and then checks that no two
 * entries overlap, and ReadDirectory empties the list on any failure. Each entry's data is checked
 * to end before the directory, which ends before the end record.
 */
#include "platform/zip/zip_reader.h"

#include <algorithm>

namespace zip {

namespace {

constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr std::uint32_t kCentralSignature = 0x02014b50;
constexpr std::uint32_t kLocalSignature = 0x04034b50;
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kCentralSize = 46;
constexpr std::size_t kLocalSize = 30;
constexpr std::size_t kMaxComment = 0xFFFF;

// ZIP stores every number little-endian.
std::uint16_t Get16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t Get32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// The end record's position: the last signature whose comment reaches exactly to the end.
bool FindEndRecord(const std::uint8_t* data, std::size_t size, std::size_t& at) {
    if (size < kEndSize) return false;
    // The comment length is 16 bits, so the record starts at most 0xFFFF bytes before size -
    // kEndSize.
    const std::size_t lowest = size - kEndSize > kMaxComment ? size - kEndSize - kMaxComment : 0;
    // Scans backwards so the record nearest the end wins; requiring the comment to end exactly at
    // size skips signature bytes inside a comment. With size 100 and comment length 0, only pos 78
    // fits: 78 + 22 + 0 = 100.
    for (std::size_t pos = size - kEndSize + 1; pos-- > lowest;) {
        if (Get32(data + pos) == kEndSignature && pos + kEndSize + Get16(data + pos + 20) == size) {
            at = pos;
            return true;
        }
    }
    return false;
}

// The entries of the central directory that the end record at `end` describes.
OpenStatus ReadEntries(const std::uint8_t* data, std::size_t end, std::vector<Entry>& entries) {
    const std::uint8_t* record = data + end;
    const std::uint16_t disk = Get16(record + 4), directoryDisk = Get16(record + 6);
    const std::uint16_t onDisk = Get16(record + 8), total = Get16(record + 10);
    const std::uint32_t directorySize = Get32(record + 12), directoryOffset = Get32(record + 16);
    // Only a single-disk archive is read: both disk numbers must be zero and the count on this
    // disk must equal the total.
    if (disk != 0 || directoryDisk != 0 || onDisk != total) return OpenStatus::kMultiDisk;
    if (static_cast<std::uint64_t>(directoryOffset) + directorySize > end) return OpenStatus::kBadDirectory;
    // Each central header takes at least 46 bytes, so a count the directory cannot hold is refused
    // before reserve allocates for it.
    if (static_cast<std::uint64_t>(total) * kCentralSize > directorySize) return OpenStatus::kBadDirectory;

    entries.reserve(total);
    std::size_t pos = directoryOffset;
    const std::size_t directoryEnd = static_cast<std::size_t>(directoryOffset) + directorySize;
    for (unsigned i = 0; i < total; ++i) {
        if (directoryEnd - pos < kCentralSize) return OpenStatus::kBadDirectory;
        const std::uint8_t* h = data + pos;
        if (Get32(h) != kCentralSignature) return OpenStatus::kBadDirectory;
        const std::size_t nameLength = Get16(h + 28), extraLength = Get16(h + 30), commentLength = Get16(h + 32);
        const std::size_t length = kCentralSize + nameLength + extraLength + commentLength;
        if (directoryEnd - pos < length) return OpenStatus::kBadDirectory;
        Entry entry;
        entry.flags = Get16(h + 8);
        entry.utf8 = (entry.flags & 0x0800) != 0;
        entry.method = Get16(h + 10);
        entry.crc32 = Get32(h + 16);
        const std::uint32_t compressed = Get32(h + 20), uncompressed = Get32(h + 24), offset = Get32(h + 42);
        // All ones means the real value is kept in a ZIP64 extra field, which is not read.
        if (compressed == 0xFFFFFFFFu || uncompressed == 0xFFFFFFFFu || offset == 0xFFFFFFFFu) return OpenStatus::kZip64;
        if (Get16(h + 34) != 0) return OpenStatus::kMultiDisk;
        entry.compressedSize = compressed;
        entry.uncompressedSize = uncompressed;
        entry.headerOffset = offset;
        entry.name.assign(reinterpret_cast<const char*>(h + kCentralSize), nameLength);
        pos += length;

        // The local header and the data must lie before the central directory.
        if (entry.headerOffset + kLocalSize > directoryOffset) return OpenStatus::kBadLocalHeader;
        const std::uint8_t* local = data + entry.headerOffset;
        if (Get32(local) != kLocalSignature) return OpenStatus::kBadLocalHeader;
        if (Get16(local + 8) != entry.method) return OpenStatus::kBadLocalHeader;
        // Data follows the 30-byte local header and its own name and extra fields, whose lengths
        // may differ from the central header's.
        entry.dataOffset = entry.headerOffset + kLocalSize + Get16(local + 26) + Get16(local + 28);
        if (entry.dataOffset > directoryOffset || directoryOffset - entry.dataOffset < entry.compressedSize)
            return OpenStatus::kBadLocalHeader;
        entries.push_back(std::move(entry));
    }
    // The headers must fill the directory exactly, with no bytes left over.
    if (pos != directoryEnd) return OpenStatus::kBadDirectory;

    // No two entries may share bytes (overlapping entries expand one stream many times over).
    std::vector<const Entry*> byOffset;
    byOffset.reserve(entries.size());
    for (const Entry& entry : entries) byOffset.push_back(&entry);
    std::sort(byOffset.begin(), byOffset.end(),
              [](const Entry* a, const Entry* b) { return a->headerOffset < b->headerOffset; });
    // Sorted by header offset, each entry's data must end at or before the next header: headers at
    // 0 and 100, with the first entry's data ending at 120, overlap.
    for (std::size_t i = 1; i < byOffset.size(); ++i) {
        if (byOffset[i - 1]->dataOffset + byOffset[i - 1]->compressedSize > byOffset[i]->headerOffset)
            return OpenStatus::kBadLocalHeader;
    }
    return OpenStatus::kOk;
}

OpenStatus Read(const std::uint8_t* data, std::size_t size, std::vector<Entry>& entries) {
    std::size_t end = 0;
    if (data == nullptr || !FindEndRecord(data, size, end)) return OpenStatus::kNoEndRecord;
    const std::uint8_t* record = data + end;
    const std::uint32_t directorySize = Get32(record + 12), directoryOffset = Get32(record + 16);
    // The 20-byte ZIP64 locator sits directly before the end record.
    if (end >= 20 && Get32(data + end - 20) == kZip64LocatorSignature) return OpenStatus::kZip64;
    if (directorySize == 0xFFFFFFFFu || directoryOffset == 0xFFFFFFFFu) return OpenStatus::kZip64;
    const OpenStatus status = ReadEntries(data, end, entries);
    // Without a ZIP64 locator a count of 0xFFFF is a real count when the directory holds exactly
    // that many entries; otherwise it stands for a larger one kept elsewhere.
    if (status != OpenStatus::kOk && Get16(record + 10) == 0xFFFF) return OpenStatus::kZip64;
    return status;
}

}  // namespace

OpenStatus ReadDirectory(const std::uint8_t* data, std::size_t size, std::vector<Entry>& entries) {
    entries.clear();
    const OpenStatus status = Read(data, size, entries);
    // Entries read before a failure are dropped, so callers get either a full list or none.
    if (status != OpenStatus::kOk) entries.clear();
    return status;
}

}  // namespace zip
