// File operations on Text paths (code page 936).
#pragma once

#include <optional>
#include <string>

#include "platform/text.h"

namespace rt {

// Creates the file or replaces it with one holding `data` (an empty file for empty data), as
// FileWriter does; the folder must exist. False for an empty path, a file that cannot be written
// or replaced, or a short write.
bool WriteBytesToFile(const Text& path, const Bytes& data);
// The same for `size` bytes at `data` (for example a mapped resource, written without a copy).
bool WriteBytesToFile(const Text& path, const std::uint8_t* data, std::size_t size);

// A file written piece by piece, so data that arrives in parts is never held whole.
class FileWriter {
public:
    FileWriter();
    ~FileWriter();  // closes the file when still open
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    // Starts the file `path` names, written under a new temporary name in the same folder (one
    // of the extractor's, zip::IsExtractorTempName: what a killed run leaves in the install folder
    // is swept with the extractor's leftovers) and put in place of whatever has that name by
    // Close: a link there is replaced, never written through. The folder must exist. False for an
    // empty path or a file that cannot be made there.
    bool Open(const Text& path);
    // Appends `size` bytes at `data`; false when no file is open or the write falls short.
    bool Write(const std::uint8_t* data, std::size_t size);
    // Closes the file and puts it in place under its name; false when none was open, or closing
    // or the replacing failed (what was written is then deleted; the earlier file stays).
    bool Close();

private:
    void* handle_;
    std::wstring temp_, target_;
};

// The path's full form as the file functions form it (GetFullPathName: relative to the current
// folder, "." and ".." resolved, runs of separators folded), however long; nothing for the
// empty path or when the system cannot form it.
std::optional<Text> FullPathOf(const Text& path);

// Whether anything (file or folder) exists at `path`.
bool FileExists(const Text& path);

// Deletes one file (not read-only), by a handle opened from its folder and checked to be the
// entry of that name itself: a link of that name is removed itself where the system can remove
// a link alone, else left, and never followed. False when it is missing or cannot be deleted.
bool RemoveFile(const Text& path);

// Whether the entry `path` names is a link (a junction, a symbolic link to a file or a folder):
// a reparse point, or opened as something other than that entry itself, as some systems open
// what a link leads to even when told not to. False when nothing is there.
bool IsLinkEntry(const Text& path);

// Sets the file's attributes to exactly `bits` (the platform's FILE_ATTRIBUTE_* values).
bool SetFileAttributeBits(const Text& path, unsigned bits);

// The platform's directory test (PathIsDirectory): true only for its FILE_ATTRIBUTE_DIRECTORY
// result; false for the empty path.
bool IsDirectory(const Text& path);

// Whether `path` is a reparse point (a junction, a symbolic link, a mount point): the entry
// itself, not what it leads to, however many trailing separators it is written with. False when
// nothing is there.
bool IsReparsePoint(const Text& path);

// Creates the folder with every missing folder on its path (MakeSureDirectoryPathExists: only
// the part up to the last "\" is created). True on success or when it exists.
bool MakeDirectoryPath(const Text& path);

}  // namespace rt
