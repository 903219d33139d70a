// The system's and the current user's own folders, which the installer must never remove or
// clean up.
#pragma once

#include "platform/text.h"

namespace rt {

// Windows, system (both widths), the Program Files roots (both widths and their common-files
// folders), the user's profile, desktop, documents and application-data roots (roaming, local,
// all users), the shared desktop and documents, and the Start-menu roots. Only those the system
// names; each as the system gives it.
TextList GetProtectedFolders();

// The existing folder's final path (links, junctions and short names resolved, no "\\?\"
// prefix); the empty Text when it cannot be opened.
Text ResolveFolderPath(const Text& folder);

}  // namespace rt
