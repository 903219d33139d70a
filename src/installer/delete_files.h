// Deleting files by name pattern through the scripting host's file-system object.
#pragma once

#include <optional>

#include "installer/folder_guard.h"
#include "platform/text.h"

namespace installer {

// Appends "\" to the caller's variable when missing (only once the file-system object exists),
// then deletes by force every file that the folder followed by the pattern ("*.*" when none or
// empty) matches. One object per call; nothing is reported.
void deleteFilesByPattern(rt::Text& folder, const std::optional<rt::Text>& pattern = std::nullopt);

// The stale-file deletion of one folder, `guard` holding it as judged: nothing in a refused
// folder; in the product's own folder the pattern itself, through the file-system object, or,
// when `linkInside` (the folder was found to hold a link: rt::FolderHoldsLink), through the hold,
// each match directly in the folder deleted by force as itself and a link never followed (some
// systems' file-system object deletes what a link leads to); in a foreign folder only the members
// (names of files the product installs directly in that folder) that match the pattern. Outside
// a refused folder `folder` ends in "\" afterwards, as deleteFilesByPattern leaves it.
void deleteStaleFiles(rt::Text& folder, const GuardedFolder& guard, const rt::Text& pattern,
                      const rt::TextList& members, bool linkInside);

// Deletes by force the files directly in the held folder whose names match the pattern, each by
// a handle checked to be the entry itself: a link is removed itself where the system can, else
// left; folders stay. Returns how many were deleted.
int deleteMatchesThroughHold(const rt::FolderPin& folder, const rt::Text& pattern);

// Deletes the temporary files a killed extraction left at any depth below the guarded folder
// (only names of the extractor's own pattern, never below a link), unless it is refused.
void deleteExtractionLeftovers(const GuardedFolder& guard);

}  // namespace installer
