// Builds ZIP archives in memory for the reader's tests, including damaged and hostile ones.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ziptest {

// One archive member as the builder writes it; the optional fields and shareDataWith let a test
// declare values that disagree with the real data.
struct Member {
    Member(std::string name_, std::string data_, std::uint16_t method_ = 8, std::uint16_t flags_ = 0x0800,
           bool descriptor_ = false)
        : name(std::move(name_)), data(std::move(data_)), method(method_), flags(flags_), descriptor(descriptor_) {}
    std::string name;
    std::string data;
    std::uint16_t method = 8;        // 0 stored, 8 deflate, anything else as given
    std::uint16_t flags = 0x0800;
    bool descriptor = false;         // sizes and CRC in a data descriptor after the data
    std::optional<std::uint32_t> crc;               // declared CRC-32 instead of the true one
    std::optional<std::uint32_t> uncompressedSize;  // declared size instead of the true one
    // It must name an earlier member: that member's record is copied, and no local header or data
    // is written for this one.
    int shareDataWith = -1;          // central record points at another member's local header
};

// Raw deflate (negative window bits: no zlib header or trailer) at level 6, the form ZIP method 8
// stores.
inline std::string Deflate(const std::string& data) {
    z_stream s{};
    deflateInit2(&s, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound sizes the output for one Z_FINISH call; the string is then cut to the bytes
    // actually written.
    std::string out(deflateBound(&s, static_cast<uLong>(data.size())) + 16, '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    s.avail_in = static_cast<uInt>(data.size());
    s.next_out = reinterpret_cast<Bytef*>(&out[0]);
    s.avail_out = static_cast<uInt>(out.size());
    deflate(&s, Z_FINISH);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

// Little-endian, as every ZIP field is: Put16(out, 0x1234) appends 0x34 then 0x12, and Put32
// writes its low half first.
inline void Put16(std::string& out, unsigned v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
inline void Put32(std::string& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Local headers and data come first, then the central directory, then the end record and comment;
// records holds, per member in order, what the central directory declares.
inline std::string Build(const std::vector<Member>& members, const std::string& comment = std::string()) {
    struct Record { std::uint32_t crc, compressed, size, offset; };
    std::string archive, central;
    std::vector<Record> records;
    for (const Member& m : members) {
        const std::string packed = m.method == 8 ? Deflate(m.data) : m.data;
        const std::uint32_t trueCrc = static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(m.data.data()), static_cast<uInt>(m.data.size())));
        // The offset is taken before anything of this member is appended, so it points at the
        // local header about to be written.
        Record r{m.crc.value_or(trueCrc), static_cast<std::uint32_t>(packed.size()),
                 m.uncompressedSize.value_or(static_cast<std::uint32_t>(m.data.size())),
                 static_cast<std::uint32_t>(archive.size())};
        if (m.shareDataWith >= 0) {
            // Pushing a record here too keeps records aligned with members, which the central loop
            // indexes by the same i.
            records.push_back(records[static_cast<std::size_t>(m.shareDataWith)]);
            continue;
        }
        const std::uint16_t flags = static_cast<std::uint16_t>(m.flags | (m.descriptor ? 0x0008 : 0));
        Put32(archive, 0x04034b50);
        Put16(archive, 20);
        Put16(archive, flags);
        Put16(archive, m.method);
        Put16(archive, 0);
        Put16(archive, 0x5CA1);
        // With a descriptor the local header declares zero CRC and sizes; the declared values
        // follow the data instead.
        Put32(archive, m.descriptor ? 0 : r.crc);
        Put32(archive, m.descriptor ? 0 : r.compressed);
        Put32(archive, m.descriptor ? 0 : r.size);
        Put16(archive, static_cast<unsigned>(m.name.size()));
        Put16(archive, 0);
        archive += m.name;
        archive += packed;
        if (m.descriptor) {
            Put32(archive, 0x08074b50);
            Put32(archive, r.crc);
            Put32(archive, r.compressed);
            Put32(archive, r.size);
        }
        records.push_back(r);
    }
    for (std::size_t i = 0; i < members.size(); ++i) {
        const Member& m = members[i];
        const Record& r = records[i];
        Put32(central, 0x02014b50);
        Put16(central, 20);
        Put16(central, 20);
        Put16(central, static_cast<unsigned>(m.flags | (m.descriptor ? 0x0008 : 0)));
        // A sharing member declares the method of the member whose data it points at.
        Put16(central, m.shareDataWith >= 0 ? members[static_cast<std::size_t>(m.shareDataWith)].method : m.method);
        Put16(central, 0);
        Put16(central, 0x5CA1);
        Put32(central, r.crc);
        Put32(central, r.compressed);
        Put32(central, r.size);
        Put16(central, static_cast<unsigned>(m.name.size()));
        Put16(central, 0);
        Put16(central, 0);
        Put16(central, 0);
        Put16(central, 0);
        Put32(central, 0);
        Put32(central, r.offset);
        central += m.name;
    }
    // The directory starts right after the last local data or descriptor; this offset and the
    // directory's size go in the end record.
    const std::uint32_t directoryOffset = static_cast<std::uint32_t>(archive.size());
    archive += central;
    Put32(archive, 0x06054b50);
    Put16(archive, 0);
    Put16(archive, 0);
    // Entries on this disk and in total; Put16 keeps only the low 16 bits of these counts and of
    // the comment length.
    Put16(archive, static_cast<unsigned>(members.size()));
    Put16(archive, static_cast<unsigned>(members.size()));
    Put32(archive, static_cast<std::uint32_t>(central.size()));
    Put32(archive, directoryOffset);
    Put16(archive, static_cast<unsigned>(comment.size()));
    archive += comment;
    return archive;
}

// Deterministic bytes: some text, some noise.
inline std::string Content(std::size_t size, unsigned seed) {
    std::string out;
    out.reserve(size);
    std::uint32_t x = seed * 2654435761u + 1;
    while (out.size() < size) {
        // Text and noise alternate in 4096-byte blocks chosen by the length so far, so a text line
        // started near a block's end runs past it.
        if ((out.size() / 4096) % 2 == 0) {
            out += "line " + std::to_string(out.size()) + " of seed " + std::to_string(seed) + "\n";
        } else {
            x ^= x << 13; x ^= x >> 17; x ^= x << 5;
            out += static_cast<char>(x & 0xFF);
        }
    }
    // The last line may overshoot; cutting back gives exactly `size` bytes.
    out.resize(size);
    return out;
}

}  // namespace ziptest
