// The system's folder chooser.
#pragma once

#include <functional>

#include "platform/text.h"

namespace rt {

// Shows a modal folder chooser titled `prompt`, owned by the calling thread's active window
// (or its first visible top-level window), whose other top-level windows are disabled while it
// is open and enabled again afterwards. Folders only; a path may be typed. Returns the chosen
// folder's file-system path (no trailing backslash except for a drive root such as "C:\"), or
// the empty Text when the user cancels, the chosen item has no file-system path or no dialog
// can be shown. On the main thread OLE is initialised first (EnsureOle); another thread must
// initialise COM itself.
Text ChooseFolder(const Text& prompt);

// Test seam: when set, ChooseFolder asks the hook instead of showing a dialog. Returns the
// previous hook.
using FolderDialogHook = std::function<Text(const Text& prompt)>;
FolderDialogHook SetFolderDialogHook(FolderDialogHook hook);

// Restores the previous hook when it goes out of scope.
class ScopedFolderDialogHook {
public:
    explicit ScopedFolderDialogHook(FolderDialogHook hook) : previous_(SetFolderDialogHook(std::move(hook))) {}
    ~ScopedFolderDialogHook() { SetFolderDialogHook(std::move(previous_)); }
    ScopedFolderDialogHook(const ScopedFolderDialogHook&) = delete;
    ScopedFolderDialogHook& operator=(const ScopedFolderDialogHook&) = delete;

private:
    FolderDialogHook previous_;
};

}  // namespace rt
