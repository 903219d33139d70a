// Answers a system dialog the way a user would, from another thread: waits for the dialog
// with a given title to show on a thread, notes whether its owner was disabled meanwhile, then
// types a folder into its name field and confirms, or (none typed) cancels.
#pragma once

#include <windows.h>

#include <string>

namespace testing_support {

struct DialogSearch {
    std::wstring title;
    HWND found = nullptr;
};

inline BOOL CALLBACK FindDialog(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<DialogSearch*>(data);
    wchar_t title[256] = L"";
    GetWindowTextW(window, title, 256);
    if (IsWindowVisible(window) && search->title == title) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

inline BOOL CALLBACK FindEdit(HWND window, LPARAM data) {
    wchar_t className[64] = L"";
    GetClassNameW(window, className, 64);
    if (lstrcmpiW(className, L"Edit") == 0 && IsWindowVisible(window)) {
        *reinterpret_cast<HWND*>(data) = window;
        return FALSE;
    }
    return TRUE;
}

// Waits on another thread for the dialog titled `title` of `thread` to show, notes whether
// `owner` was disabled then, and answers it: a typed folder and OK, or (none typed) cancel.
class DialogAnswerer {
public:
    DialogAnswerer(DWORD thread, HWND owner, std::wstring title, std::wstring typed)
        : thread_(thread), owner_(owner), title_(std::move(title)), typed_(std::move(typed)) {
        worker_ = CreateThread(nullptr, 0, Run, this, 0, nullptr);
    }
    ~DialogAnswerer() { join(); }
    DialogAnswerer(const DialogAnswerer&) = delete;
    DialogAnswerer& operator=(const DialogAnswerer&) = delete;

    // Waits for the answer to be given; the notes are read after this.
    void join() {
        if (!worker_) return;
        WaitForSingleObject(worker_, INFINITE);
        CloseHandle(worker_);
        worker_ = nullptr;
    }
    bool sawDialog() const { return sawDialog_; }
    bool ownerWasDisabled() const { return ownerWasDisabled_; }

private:
    static DWORD WINAPI Run(void* self) {
        static_cast<DialogAnswerer*>(self)->answer();
        return 0;
    }
    void answer() {
        DialogSearch search{title_};
        for (int tries = 0; tries < 600 && !search.found; ++tries) {
            Sleep(50);
            EnumThreadWindows(thread_, FindDialog, reinterpret_cast<LPARAM>(&search));
        }
        if (!search.found) return;
        sawDialog_ = true;
        ownerWasDisabled_ = !IsWindowEnabled(owner_);
        if (typed_.empty()) {
            PostMessageW(search.found, WM_COMMAND, IDCANCEL, 0);
            return;
        }
        HWND edit = nullptr;
        EnumChildWindows(search.found, FindEdit, reinterpret_cast<LPARAM>(&edit));
        if (edit) SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typed_.c_str()));
        PostMessageW(search.found, WM_COMMAND, IDOK, 0);
    }
    DWORD thread_;
    HWND owner_;
    std::wstring title_;
    std::wstring typed_;
    HANDLE worker_ = nullptr;
    bool sawDialog_ = false;
    bool ownerWasDisabled_ = false;
};

}  // namespace testing_support
