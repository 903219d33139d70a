/*
 * Carries out the installer's file deletions in one folder, and chooses the road by how the guard
 * judged it. A pattern can go whole to the scripting file-system object, or each entry can be
 * deleted through the folder's hold. In a foreign folder, only matching installed members are
 * deleted, and leftovers of a killed extraction are removed through the hold. Every guarded
 * function returns at once for a refused folder.
 */
#include "installer/delete_files.h"

#include "installer/folder_guard.h"
#include "platform/com.h"
#include "platform/extract_leftovers.h"
#include "platform/wide.h"

namespace installer {

namespace {
constexpr char kFileSystemObject[] = "scripting.FileSystemObject";
constexpr char kDeleteFile[] = "DeleteFile";
constexpr char kAnyFile[] = "*.*";
constexpr int kForce = 1;
}  // namespace

void deleteFilesByPattern(rt::Text& folder, const std::optional<rt::Text>& pattern) {
    rt::ComObject fileSystem = rt::ComObjectCreate(kFileSystemObject);
    // When the object cannot be created, nothing is deleted and the caller's folder keeps its
    // text, without the backslash added.
    if (rt::ComObjectIsEmpty(fileSystem)) return;
    if (!rt::EndsWithBackslash(folder)) folder += "\\";
    // With folder "C:\a" and no pattern, the object is given "C:\a\*.*".
    const rt::Text chosen = pattern && !pattern->empty() ? *pattern : rt::Text(kAnyFile);
    // A force argument of 1 tells DeleteFile to remove read-only files as well.
    rt::ComObjectCallMethod(fileSystem, kDeleteFile, {rt::ComValue::Of(folder + chosen), rt::ComValue::Of(kForce)});
    rt::ComObjectClear(fileSystem);
}

int deleteMatchesThroughHold(const rt::FolderPin& folder, const rt::Text& pattern) {
    const std::wstring widePattern = rt::Wide(pattern);
    int deleted = 0;
    // Sub-folders are skipped, and only removals that report success are counted.
    for (const rt::FolderPin::Entry& entry : folder.entries())
        if (!entry.folder && matchesFilePattern(entry.name, widePattern) && folder.removeFile(entry.name, true))
            ++deleted;
    return deleted;
}

void deleteStaleFiles(rt::Text& folder, const GuardedFolder& guard, const rt::Text& pattern,
                      const rt::TextList& members, bool linkInside) {
    if (guard.kind() == FolderKind::Refused) return;
    // Only a product's own folder found free of links takes the object's road.
    if (guard.kind() == FolderKind::ProductOwn && !linkInside) {
        deleteFilesByPattern(folder, pattern);
        return;
    }
    // Through the hold the caller's variable ends in "\\" as well, as the object's road leaves it.
    if (!rt::EndsWithBackslash(folder)) folder += "\\";
    // A product's own folder that holds a link is cleaned entry by entry through its hold, and a
    // foreign folder loses only matching members.
    if (guard.kind() == FolderKind::ProductOwn)
        deleteMatchesThroughHold(guard.pin(), pattern);
    else
        deleteMatchingMembers(guard, pattern, members);
}

void deleteExtractionLeftovers(const GuardedFolder& guard) {
    if (guard.kind() == FolderKind::Refused) return;
    rt::RemoveExtractorLeftovers(guard.pin());
}

}  // namespace installer
