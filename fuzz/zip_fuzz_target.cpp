/*
 * Runs one input through the ZIP reader in three ways and aborts on any broken invariant.
 * RunInMemory reads the central directory, checks each entry's data range and name, and decodes
 * each entry into a MemoryFile that discards the bytes but counts them. RunExtraction runs the
 * full two-thread extraction into a MemorySink, which checks every name it is given. RunOnDisk
 * extracts through PosixSink into root/target, then checks that nothing else appeared in root and
 * that no ".zip-part-" file remains.
 */
#include "zip_fuzz_target.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/zip/posix_sink.h"
#include "platform/zip/zip_extract.h"
#include "platform/zip/zip_names.h"

namespace zipfuzz {

namespace {

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "zip fuzz: invariant broken: %s\n", what);
        // Aborts rather than returns, so the failure ends the run and cannot be missed.
        std::abort();
    }
}

// Every part of a name that passed the checks stays inside the target folder.
void CheckSafe(const zip::EntryPath& path) {
    for (const std::string& part : path.parts)
        // In code page 936 a backslash may be the second byte of a character; "/" and ":" never are.
        Check(!part.empty() && part != "." && part != ".." && part.find_first_of("/:") == std::string::npos &&
                  (!path.utf8 || part.find('\\') == std::string::npos),
              "unsafe part of a name let through");
}

class MemoryFile : public zip::OutputFile {
public:
    explicit MemoryFile(std::uint64_t limit) : limit_(limit) {}
    bool Write(const std::uint8_t*, std::size_t size) override {
        written_ += size;
        // The count adds up over all Write calls for one file, so many small writes cannot get
        // past the limit.
        Check(written_ <= limit_, "more bytes written than any entry declares");
        return true;
    }
    bool Commit() override { return true; }

private:
    std::uint64_t limit_;
    std::uint64_t written_ = 0;
};

class MemorySink : public zip::Sink {
public:
    explicit MemorySink(std::uint64_t limit) : limit_(limit) {}
    bool PrepareTarget() override { return true; }
    bool MakeFolder(const zip::EntryPath& path, std::size_t count) override {
        Check(count <= path.parts.size(), "folder deeper than its path");
        return true;
    }
    std::unique_ptr<zip::OutputFile> NewFile(const zip::EntryPath& path) override {
        Check(!path.parts.empty() && !path.directory, "file without a name");
        CheckSafe(path);
        return std::make_unique<MemoryFile>(limit_);
    }

private:
    std::uint64_t limit_;
};

}  // namespace

void RunInMemory(const std::uint8_t* data, std::size_t size) {
    std::vector<zip::Entry> entries;
    if (zip::ReadDirectory(data, size, entries) == zip::OpenStatus::kOk) {
        // One scratch buffer for every run: a fresh one per input costs more than most inputs.
        static std::vector<std::uint8_t> scratch(64 * 1024);
        for (const zip::Entry& entry : entries) {
            // For example, in a 100-byte input, an offset of 90 with 20 compressed bytes aborts.
            Check(entry.dataOffset + entry.compressedSize <= size, "entry data outside the archive");
            zip::EntryPath path;
            // Only names that parse as kOk must be safe; rejected names are skipped.
            if (zip::ParseEntryName(entry.name, entry.utf8, path) == zip::NameStatus::kOk) CheckSafe(path);
            // The limit is this entry's own declared size, which is stricter than the shared limit
            // in RunExtraction.
            MemoryFile out(entry.uncompressedSize);
            // The result is ignored; only the invariants checked in MemoryFile matter here.
            zip::ExtractEntryData(data, entry, out, scratch.data(), scratch.size());
        }
    }
    // The input taken as a name, in both encodings.
    zip::EntryPath path;
    // Takes at most the first 512 bytes, so the cost of parsing stays bounded.
    const std::string name(reinterpret_cast<const char*>(data), size < 512 ? size : 512);
    zip::ParseEntryName(name, true, path);
    zip::ParseEntryName(name, false, path);
}

void RunExtraction(const std::uint8_t* data, std::size_t size) {
    std::vector<zip::Entry> entries;
    std::uint64_t largest = 0;
    if (zip::ReadDirectory(data, size, entries) == zip::OpenStatus::kOk) {
        // The sink cannot tell which entry a file belongs to, so one limit covers all files. The
        // limit is 0 when the directory fails to read, so then any written byte aborts.
        for (const zip::Entry& entry : entries) largest = std::max(largest, entry.uncompressedSize);
    }
    MemorySink sink(largest);
    zip::ExtractOptions options;
    // Two threads make the multithreaded path run under the sanitizers.
    options.threads = 2;
    zip::Extract(data, size, sink, options);
}

void RunOnDisk(const std::uint8_t* data, std::size_t size, const std::string& root) {
    namespace fs = std::filesystem;
    const fs::path target = fs::path(root) / "target";
    zip::PosixSink sink(target.string());
    zip::Extract(data, size, sink);
    // This requires root to hold nothing but target, which the removal at the end of each run
    // keeps true.
    for (const auto& item : fs::directory_iterator(root)) Check(item.path() == target, "something written outside the target");
    if (fs::exists(target)) {
        for (const auto& item : fs::recursive_directory_iterator(target))
            Check(item.path().filename().string().rfind(".zip-part-", 0) != 0, "temporary file left behind");
    }
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing.
    fs::remove_all(target, ignored);
}

}  // namespace zipfuzz
