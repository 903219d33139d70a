#include "platform/zip/zip_extract.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <set>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

namespace zip {

namespace {

constexpr std::size_t kBufferSize = 256 * 1024;
constexpr std::uint16_t kEncrypted = 0x0001;
constexpr std::uint16_t kPatchData = 0x0020;
constexpr std::uint16_t kStrongEncryption = 0x0040;

uLong Crc(uLong crc, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const uInt chunk = static_cast<uInt>(std::min<std::size_t>(size, 1u << 30));
        crc = crc32(crc, data, chunk);
        data += chunk;
        size -= chunk;
    }
    return crc;
}

bool CopyStored(const std::uint8_t* in, const Entry& entry, OutputFile& out) {
    if (entry.compressedSize != entry.uncompressedSize) return false;
    const std::size_t size = static_cast<std::size_t>(entry.uncompressedSize);
    if (Crc(crc32(0, nullptr, 0), in, size) != entry.crc32) return false;
    for (std::size_t done = 0; done < size;) {
        const std::size_t chunk = std::min<std::size_t>(size - done, 4u << 20);
        if (!out.Write(in + done, chunk)) return false;
        done += chunk;
    }
    return true;
}

bool Inflate(const std::uint8_t* in, const Entry& entry, OutputFile& out, std::uint8_t* buffer, std::size_t bufferSize) {
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return false;
    std::size_t inputLeft = static_cast<std::size_t>(entry.compressedSize);
    const std::uint8_t* next = in;
    std::uint64_t produced = 0;
    uLong crc = crc32(0, nullptr, 0);
    bool ok = false;
    for (;;) {
        if (stream.avail_in == 0 && inputLeft > 0) {
            const uInt chunk = static_cast<uInt>(std::min<std::size_t>(inputLeft, 1u << 30));
            stream.next_in = const_cast<Bytef*>(next);
            stream.avail_in = chunk;
            next += chunk;
            inputLeft -= chunk;
        }
        stream.next_out = buffer;
        stream.avail_out = static_cast<uInt>(std::min<std::size_t>(bufferSize, UINT_MAX));
        const int result = inflate(&stream, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) break;
        const std::size_t got = static_cast<std::size_t>(stream.next_out - buffer);
        // Never write past the declared size, whatever the stream holds.
        if (got > entry.uncompressedSize - produced) break;
        produced += got;
        crc = Crc(crc, buffer, got);
        if (got > 0 && !out.Write(buffer, got)) break;
        if (result == Z_STREAM_END) {
            ok = produced == entry.uncompressedSize && crc == entry.crc32;
            break;
        }
        // No progress possible: the data ends before the stream does.
        if (result == Z_BUF_ERROR && stream.avail_in == 0 && inputLeft == 0) break;
    }
    inflateEnd(&stream);
    return ok;
}

struct Item {
    const Entry* entry = nullptr;
    EntryPath path;
    bool usable = false;  // a file or folder to extract (else it failed already)
    bool done = false;    // the outcome of a file task
};

bool Supported(const Entry& entry) {
    if (entry.flags & (kEncrypted | kPatchData | kStrongEncryption)) return false;
    return entry.method == 0 || entry.method == 8;
}

bool ExtractFile(const std::uint8_t* data, Sink& sink, const Item& item, std::uint8_t* buffer) {
    std::unique_ptr<OutputFile> out = sink.NewFile(item.path);
    if (!out) return false;
    if (!ExtractEntryData(data, *item.entry, *out, buffer, kBufferSize)) return false;
    return out->Commit();
}

// Makes the folders entries need through the sink, each once per archive and parents first,
// so a folder shared by many entries costs one call. Folders are told apart by their exact
// bytes and their encoding (the same bytes in UTF-8 and code page 936 are different names);
// names that differ only in case are made (or found) separately.
class Folders {
public:
    explicit Folders(Sink& sink) : sink_(sink) {}
    // Makes the folder of the first `count` parts of `path` and every missing one above it.
    bool Make(const EntryPath& path, std::size_t count) {
        if (count == 0) return true;
        std::string key(1, path.utf8 ? 'u' : 'c');
        for (std::size_t i = 0; i < count; ++i) (key += path.parts[i]) += '/';
        if (made_.count(key)) return true;  // most often the folder of the entry before
        // From the top down, without recursion: a name may hold tens of thousands of parts.
        key.resize(1);
        for (std::size_t depth = 1; depth <= count; ++depth) {
            (key += path.parts[depth - 1]) += '/';
            if (made_.count(key)) continue;
            // A failed folder is not remembered: the next entry below it tries again, as the first did.
            if (!sink_.MakeFolder(path, depth)) return false;
            made_.insert(key);
        }
        return true;
    }

private:
    Sink& sink_;
    std::unordered_set<std::string> made_;
};

// Whether every file has its own target, which no other entry also uses as a folder: then
// the order in which files are written cannot be observed.
bool TargetsDistinct(const std::vector<Item>& items) {
    std::set<std::string> files, folders;
    for (const Item& item : items) {
        if (!item.usable) continue;
        const std::size_t count = item.path.parts.size();
        for (std::size_t depth = 1; depth < count; ++depth) folders.insert(PathKey(item.path.parts, depth));
        if (item.path.directory) {
            if (count > 0) folders.insert(PathKey(item.path.parts, count));
        } else if (!files.insert(PathKey(item.path.parts, count)).second) {
            return false;
        }
    }
    for (const std::string& file : files)
        if (folders.count(file)) return false;
    return true;
}

}  // namespace

bool ExtractEntryData(const std::uint8_t* archive, const Entry& entry, OutputFile& out, std::uint8_t* buffer,
                      std::size_t bufferSize) {
    if (!Supported(entry) || buffer == nullptr || bufferSize == 0) return false;
    const std::uint8_t* in = archive + entry.dataOffset;
    return entry.method == 0 ? CopyStored(in, entry, out) : Inflate(in, entry, out, buffer, bufferSize);
}

ExtractReport Extract(const std::uint8_t* data, std::size_t size, Sink& sink, const ExtractOptions& options) {
    ExtractReport report;
    std::vector<Entry> entries;
    report.open = ReadDirectory(data, size, entries);
    if (report.open != OpenStatus::kOk) return report;
    report.targetReady = sink.PrepareTarget();
    if (!report.targetReady) return report;

    std::vector<Item> items(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Item& item = items[i];
        item.entry = &entries[i];
        item.usable = ParseEntryName(entries[i].name, entries[i].utf8, item.path) == NameStatus::kOk &&
                      (item.path.directory || Supported(entries[i]));
        if (!item.usable) ++report.failedEntries;
    }

    unsigned threads = options.threads ? options.threads : std::max(1u, std::thread::hardware_concurrency());
    std::vector<Item*> files;
    for (Item& item : items)
        if (item.usable && !item.path.directory) files.push_back(&item);
    threads = static_cast<unsigned>(std::min<std::size_t>(threads, files.size()));
    const bool parallel = threads > 1 && TargetsDistinct(items);

    // Folders in archive order; in order mode every file right after its folder.
    std::vector<std::uint8_t> buffer(kBufferSize);
    Folders folders(sink);
    for (Item& item : items) {
        if (!item.usable) continue;
        const std::size_t count = item.path.parts.size();
        if (item.path.directory) {
            if (folders.Make(item.path, count)) {
                ++report.foldersMade;
            } else {
                ++report.failedEntries;
            }
            continue;
        }
        const bool folderReady = folders.Make(item.path, count - 1);
        if (!folderReady) {
            item.usable = false;
            ++report.failedEntries;
        } else if (!parallel) {
            item.done = ExtractFile(data, sink, item, buffer.data());
        }
    }

    if (parallel) {
        // Largest first, so one big entry does not run alone at the end.
        std::vector<Item*> queue;
        for (Item* item : files)
            if (item->usable) queue.push_back(item);
        std::stable_sort(queue.begin(), queue.end(), [](const Item* a, const Item* b) {
            return a->entry->compressedSize > b->entry->compressedSize;
        });
        std::atomic<std::size_t> next{0};
        auto work = [&](std::uint8_t* scratch) {
            for (std::size_t i = next++; i < queue.size(); i = next++) queue[i]->done = ExtractFile(data, sink, *queue[i], scratch);
        };
        std::vector<std::vector<std::uint8_t>> buffers(threads - 1, std::vector<std::uint8_t>(kBufferSize));
        std::vector<std::thread> workers;
        for (unsigned t = 0; t + 1 < threads; ++t) {
            try {
                workers.emplace_back(work, buffers[t].data());
            } catch (...) {
                break;  // fewer helpers; the calling thread still takes every remaining entry
            }
        }
        work(buffer.data());
        for (std::thread& worker : workers) worker.join();
    }

    for (const Item* item : files) {
        if (!item->usable) continue;
        if (item->done) {
            ++report.filesWritten;
        } else {
            ++report.failedEntries;
        }
    }
    return report;
}

}  // namespace zip
