// Clearing what a killed extraction left behind.
#pragma once

#include "platform/text.h"

namespace rt {

// Deletes, read-only or not, every file directly in `folder` whose name is one of the
// extractor's temporary names (zip::IsExtractorTempName); nothing else, no sub-folder. Returns
// how many were deleted (0 when the folder is missing).
int RemoveExtractorLeftovers(const Text& folder);

}  // namespace rt
