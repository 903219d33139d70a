/*
 * Lists and sizes a payload archive's entries by reading its zip directory straight from the
 * embedded bytes. GetPayloadMemberNames checks each name with zip::ParseEntryName and converts
 * every part to a Text. A name with any part that cannot be converted is dropped whole.
 */
#include "platform/payload_names.h"

#include <windows.h>

#include <string>
#include <vector>

#include "platform/wide.h"
#include "platform/zip/zip_names.h"
#include "platform/zip/zip_reader.h"

namespace rt {

namespace {

// One name part in code page 936; false when it cannot be spelt there.
bool PartToText(const std::string& part, bool utf8, Text* out) {
    if (!utf8) {
        *out = part;
        return true;
    }
    // The first call only measures. MB_ERR_INVALID_CHARS makes malformed UTF-8 fail rather than be
    // replaced.
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, part.data(), static_cast<int>(part.size()), nullptr, 0);
    if (n <= 0) return false;
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, part.data(), static_cast<int>(part.size()), wide.data(), n);
    *out = Narrow(wide);
    // Converting back with Wide must give the same wide text. Any character Narrow could not spell
    // would differ, so the part is refused.
    return Wide(*out) == wide;  // no character replaced on the way
}

}  // namespace

TextList GetPayloadMemberNames(Payload which) {
    TextList names;
    const EmbeddedBytes archive = GetPayloadArchive(which);
    if (!archive.data) return names;
    std::vector<zip::Entry> entries;
    if (zip::ReadDirectory(archive.data, archive.size, entries) != zip::OpenStatus::kOk) return names;
    for (const zip::Entry& entry : entries) {
        zip::EntryPath path;
        // Names the parser refuses and folder entries are skipped, as extraction would skip them.
        if (zip::ParseEntryName(entry.name, entry.utf8, path) != zip::NameStatus::kOk || path.directory) continue;
        Text joined;
        bool spelt = true;
        for (const std::string& part : path.parts) {
            Text piece;
            if (!PartToText(part, path.utf8, &piece)) {
                spelt = false;
                break;
            }
            if (!joined.empty()) joined += "\\";
            joined += piece;
        }
        // A name that converts to no parts at all is also left out.
        if (spelt && !joined.empty()) names.append(joined);
    }
    return names;
}

PayloadFootprint GetPayloadFootprint(Payload which) {
    PayloadFootprint footprint;
    const EmbeddedBytes archive = GetPayloadArchive(which);
    if (!archive.data) return footprint;
    // The archive's own size is recorded even when its directory then fails to read.
    footprint.archiveBytes = archive.size;
    std::vector<zip::Entry> entries;
    if (zip::ReadDirectory(archive.data, archive.size, entries) != zip::OpenStatus::kOk) return footprint;
    // Every directory entry counts here, including folders and names the list above leaves out.
    for (const zip::Entry& entry : entries) footprint.entryBytes.push_back(entry.uncompressedSize);
    return footprint;
}

}  // namespace rt
