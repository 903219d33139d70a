// Extracting every entry of a ZIP archive held in memory through a file-system sink.
// Portable: the sink does the writing (POSIX natively, wide paths on Windows).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/zip/zip_names.h"
#include "platform/zip/zip_reader.h"

namespace zip {

// One file being written. It is written under a temporary name in its final folder; Commit
// puts it in place under its final name, replacing an existing file (read-only ones too).
// Destroying it without a successful Commit removes the temporary file.
class OutputFile {
public:
    virtual ~OutputFile() = default;
    virtual bool Write(const std::uint8_t* data, std::size_t size) = 0;
    virtual bool Commit() = 0;
};

// Where the entries go. Every path is relative to the sink's target folder. Calls for
// different files may come from several threads at once.
class Sink {
public:
    virtual ~Sink() = default;
    // Creates the target folder and every missing folder above it.
    virtual bool PrepareTarget() = 0;
    // Creates the folder made of the first `count` parts of `path` (1 <= count <= parts), whose
    // parent folder exists. True when that name is a folder afterwards, made now or before.
    // Extract asks once for each folder of an archive, parents first.
    virtual bool MakeFolder(const EntryPath& path, std::size_t count) = 0;
    // Opens a new temporary file for `path`, whose folder exists; null on failure.
    virtual std::unique_ptr<OutputFile> NewFile(const EntryPath& path) = 0;
};

struct ExtractOptions {
    unsigned threads = 0;  // 0: one per hardware thread; 1: everything on the calling thread
};

struct ExtractReport {
    OpenStatus open = OpenStatus::kOk;
    bool targetReady = false;
    int filesWritten = 0;
    int foldersMade = 0;
    int failedEntries = 0;  // refused names, unsupported methods, bad data, failed writes
    bool ok() const { return open == OpenStatus::kOk && targetReady && failedEntries == 0; }
};

// Extracts every entry of the archive in `data` into the sink, in archive order as far as
// anyone can observe: an entry that fails is skipped (nothing is left under its name) and the
// others are still extracted. A damaged directory writes nothing. The output of an entry never
// exceeds its declared size; its length and CRC-32 are checked before it is put in place.
// Entries with distinct targets are inflated in parallel; the result is the same as in order.
ExtractReport Extract(const std::uint8_t* data, std::size_t size, Sink& sink, const ExtractOptions& options = {});

// Inflates or copies one entry's data into `out`, checking declared size and CRC-32.
// `buffer` is scratch space of `bufferSize` bytes.
bool ExtractEntryData(const std::uint8_t* archive, const Entry& entry, OutputFile& out, std::uint8_t* buffer,
                      std::size_t bufferSize);

}  // namespace zip
