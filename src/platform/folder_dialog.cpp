/*
 * Shows the system's folder chooser, or instead asks a test hook held in a file-level
 * std::function. ChooseFolder collects the thread's top-level windows, picks an owner and disables
 * the others for as long as the dialog is open. It then tries the item dialog in folder mode. Only
 * when that dialog cannot be created or configured does it fall back to the older browse dialog.
 * ComRef and TaskMemory release the COM references and shell memory each call obtains, on every
 * return path.
 */
#include "platform/folder_dialog.h"

#include <windows.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <vector>

#include "platform/runtime.h"
#include "platform/wide.h"

namespace rt {

namespace {

// Empty by default; when set, it replaces the dialog entirely, so ChooseFolder then neither
// initialises OLE nor touches any window.
FolderDialogHook g_hook;

// Owns one COM interface reference.
template <class T>
class ComRef {
public:
    ComRef() = default;
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    ~ComRef() {
        if (pointer_) pointer_->Release();
    }
    T* operator->() const { return pointer_; }
    T* get() const { return pointer_; }
    // Only for an empty ComRef: a pointer already held would be overwritten without Release.
    T** put() { return &pointer_; }
    explicit operator bool() const { return pointer_ != nullptr; }

private:
    T* pointer_ = nullptr;
};

// Owns memory the shell allocated with the task allocator.
template <class T>
class TaskMemory {
public:
    TaskMemory() = default;
    explicit TaskMemory(T* pointer) : pointer_(pointer) {}
    TaskMemory(const TaskMemory&) = delete;
    TaskMemory& operator=(const TaskMemory&) = delete;
    // CoTaskMemFree accepts null, so an empty TaskMemory is destroyed harmlessly.
    ~TaskMemory() { CoTaskMemFree(pointer_); }
    T* get() const { return pointer_; }
    T** put() { return &pointer_; }

private:
    T* pointer_ = nullptr;
};

struct ThreadWindows {
    HWND firstVisible = nullptr;
    std::vector<HWND> enabled;
};

BOOL CALLBACK CollectThreadWindow(HWND window, LPARAM data) {
    auto* found = reinterpret_cast<ThreadWindows*>(data);
    // Only the first visible window in enumeration order is kept, as the owner to use when no
    // window is active.
    if (!found->firstVisible && IsWindowVisible(window)) found->firstVisible = window;
    if (IsWindowEnabled(window)) found->enabled.push_back(window);
    return TRUE;
}

// Disables the thread's enabled top-level windows except the owner (the dialog itself
// disables that one) and enables them again when it goes out of scope.
class DisabledWindows {
public:
    // Only the windows this constructor disables are recorded, so the destructor enables just
    // those again.
    DisabledWindows(const std::vector<HWND>& windows, HWND owner) {
        for (HWND window : windows) {
            if (window != owner && IsWindow(window)) {
                EnableWindow(window, FALSE);
                disabled_.push_back(window);
            }
        }
    }
    DisabledWindows(const DisabledWindows&) = delete;
    DisabledWindows& operator=(const DisabledWindows&) = delete;
    ~DisabledWindows() {
        for (HWND window : disabled_) {
            // IsWindow skips windows destroyed while the dialog was open.
            if (IsWindow(window)) EnableWindow(window, TRUE);
        }
    }

private:
    std::vector<HWND> disabled_;
};

// The item dialog in folder mode. Nothing (not even an empty Text) when it cannot be created,
// so the older browse dialog can stand in.
bool ChooseWithItemDialog(const std::wstring& prompt, HWND owner, std::wstring& chosen) {
    ComRef<IFileOpenDialog> dialog;
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileOpenDialog,
                                reinterpret_cast<void**>(dialog.put())))) {
        return false;
    }
    FILEOPENDIALOGOPTIONS options = 0;
    if (FAILED(dialog->GetOptions(&options)) ||
        FAILED(dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST))) {
        return false;
    }
    dialog->SetTitle(prompt.c_str());
    chosen.clear();
    // True here tells the caller the item dialog did run, so the browse dialog is not tried after
    // a cancel.
    if (FAILED(dialog->Show(owner))) return true;  // cancelled or failed: nothing chosen
    ComRef<IShellItem> item;
    if (FAILED(dialog->GetResult(item.put()))) return true;
    TaskMemory<wchar_t> path;
    // chosen stays empty when the item has no file-system path.
    if (SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, path.put())) && path.get()) chosen = path.get();
    return true;
}

std::wstring ChooseWithBrowseDialog(const std::wstring& prompt, HWND owner) {
    BROWSEINFOW info{};
    info.hwndOwner = owner;
    info.lpszTitle = prompt.c_str();
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_EDITBOX | BIF_NEWDIALOGSTYLE;
    TaskMemory<ITEMIDLIST> list(SHBrowseForFolderW(&info));
    if (!list.get()) return std::wstring();
    // SHGetPathFromIDListW expects a buffer of MAX_PATH characters.
    wchar_t path[MAX_PATH] = L"";
    if (!SHGetPathFromIDListW(list.get(), path)) return std::wstring();
    return path;
}

}  // namespace

FolderDialogHook SetFolderDialogHook(FolderDialogHook hook) {
    FolderDialogHook previous = std::move(g_hook);
    g_hook = std::move(hook);
    return previous;
}

Text ChooseFolder(const Text& prompt) {
    if (g_hook) return g_hook(prompt);
    EnsureOle();
    ThreadWindows windows;
    EnumThreadWindows(GetCurrentThreadId(), CollectThreadWindow, reinterpret_cast<LPARAM>(&windows));
    HWND owner = GetActiveWindow();
    if (!owner) owner = windows.firstVisible;
    // Declared before either dialog runs, so the windows stay disabled until ChooseFolder returns.
    DisabledWindows disabled(windows.enabled, owner);

    const std::wstring title = Wide(prompt);
    std::wstring chosen;
    // The browse dialog is shown only when the item dialog could not be created or configured.
    if (!ChooseWithItemDialog(title, owner, chosen)) chosen = ChooseWithBrowseDialog(title, owner);
    return Narrow(chosen);
}

}  // namespace rt
