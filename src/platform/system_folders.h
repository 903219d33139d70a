// The system's and the current user's own folders, which the installer must never remove or
// clean up.
#pragma once

#include "platform/text.h"

namespace rt {

// Windows, system (both widths), the Program Files roots (both widths and their common-files
// folders), the user's profile, desktop, documents and application-data roots (roaming, local,
// all users), the shared desktop and documents, and the Start-menu roots. Only those the system
// names; each as the system gives it.
// Asks the system on every call, except while a ProtectedFoldersSnapshot lives on this thread.
TextList GetProtectedFolders();

// While it lives, GetProtectedFolders on this thread returns the folders as they were when it
// was made, instead of asking the system (a few dozen registry reads) again: for a handler
// that guards many paths in a row. Snapshots nest.
class ProtectedFoldersSnapshot {
public:
    ProtectedFoldersSnapshot();
    ~ProtectedFoldersSnapshot();
    ProtectedFoldersSnapshot(const ProtectedFoldersSnapshot&) = delete;
    ProtectedFoldersSnapshot& operator=(const ProtectedFoldersSnapshot&) = delete;

private:
    TextList folders_;
    const TextList* outer_;
};

// The existing folder's final path (links, junctions and short names resolved, no "\\?\"
// prefix); the empty Text when it cannot be opened.
Text ResolveFolderPath(const Text& folder);

}  // namespace rt
