// Clearing what a killed extraction left behind.
#pragma once

#include "platform/folder_pin.h"

namespace rt {

// Deletes, read-only or not, every file at any depth below the held folder whose name is one
// of the extractor's temporary names (zip::IsExtractorTempName); nothing else. Never below a
// link: nothing when the held folder is one, and no linked sub-folder is entered. Returns how
// many were deleted.
int RemoveExtractorLeftovers(const FolderPin& folder);

}  // namespace rt
