// Folder test and folder creation over Text paths.
#pragma once

#include "platform/text.h"

namespace installer {

// True when `path` names an existing folder; false for a file, a missing path and the empty Text.
bool isFolder(const rt::Text& path);

// Appends "\" to the caller's variable when its last byte is not one, then creates every
// missing folder along it. Failures are not reported: test with isFolder afterwards.
void makeFolder(rt::Text& folder);

}  // namespace installer
