// Points one of the user's shell folders ("Desktop", "Start Menu", "AppData" ...) at another
// folder for the life of the object, and puts the earlier value back afterwards.
#pragma once

#include <windows.h>

#include <string>

#include "platform/text.h"
#include "platform/wide.h"

namespace testing_support {

class ScopedShellFolder {
public:
    ScopedShellFolder(const wchar_t* name, const rt::Text& folder) : name_(name) {
        // If the key cannot be opened, key_ stays null and the destructor changes nothing.
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kShellFolders, 0, KEY_READ | KEY_WRITE, &key_) != ERROR_SUCCESS) {
            key_ = nullptr;
            return;
        }
        wchar_t buffer[1024] = {};
        // One unit of the zeroed buffer is held back, so the data read in is always followed by a
        // NUL.
        DWORD size = sizeof(buffer) - sizeof(wchar_t);
        if (RegQueryValueExW(key_, name, nullptr, &type_, reinterpret_cast<BYTE*>(buffer), &size) == ERROR_SUCCESS) {
            present_ = true;
            // The byte count includes any stored terminator: "C:\x" with its NUL is 10 bytes,
            // giving 5 units, and the restore writes back the same 10 bytes.
            data_.assign(buffer, size / sizeof(wchar_t));
        }
        const std::wstring path = rt::Wide(folder);
        // The new path is written as REG_EXPAND_SZ with its NUL, whatever type the old value had;
        // type_ keeps the old type for the restore.
        RegSetValueExW(key_, name, 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                       static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t)));
    }
    ~ScopedShellFolder() {
        if (!key_) return;
        if (present_) {
            RegSetValueExW(key_, name_.c_str(), 0, type_, reinterpret_cast<const BYTE*>(data_.c_str()),
                           static_cast<DWORD>(data_.size() * sizeof(wchar_t)));
        } else {
            // The name had no value before, so it is removed rather than given a value.
            RegDeleteValueW(key_, name_.c_str());
        }
        RegCloseKey(key_);
    }
    ScopedShellFolder(const ScopedShellFolder&) = delete;
    ScopedShellFolder& operator=(const ScopedShellFolder&) = delete;

private:
    static constexpr const wchar_t* kShellFolders =
        L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
    std::wstring name_;
    HKEY key_ = nullptr;
    bool present_ = false;
    DWORD type_ = 0;
    std::wstring data_;
};

}  // namespace testing_support
