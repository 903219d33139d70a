// A unique folder under the temporary folder, removed with everything in it (read-only files
// too) when the object goes out of scope.
#pragma once

#include <windows.h>

#include <string>

#include "platform/text.h"
#include "platform/wide.h"
#include "support/test_files.h"

namespace testing_support {


class ScratchFolder {
public:
    explicit ScratchFolder(const wchar_t* prefix = L"scratch") {
        wchar_t temp[MAX_PATH + 1];
        GetTempPathW(MAX_PATH + 1, temp);
        static unsigned counter = 0;
        path_ = std::wstring(temp) + prefix + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                std::to_wstring(++counter);
        RemoveTree(path_);
        CreateDirectoryW(path_.c_str(), nullptr);
    }
    ~ScratchFolder() { RemoveTree(L"\\\\?\\" + path_); }  // extended form: deep trees too
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::wstring& wide() const { return path_; }  // no trailing backslash
    rt::Text text() const { return rt::Narrow(path_); }

private:
    std::wstring path_;
};

}  // namespace testing_support
