// A scratch folder under the temporary folder for the clean-up tests, removed with everything
// in it (read-only files too) when the test ends.
#pragma once

#include <windows.h>

#include <string>

#include "platform/text.h"
#include "platform/wide.h"
#include "support/test_files.h"

namespace cleanup_test {

inline void ForceRemoveTree(const std::wstring& folder) { testing_support::RemoveTree(folder); }

inline void MakeFile(const rt::Text& path, const std::string& content = "x", bool readOnly = false) {
    testing_support::WriteTestFile(path, content, readOnly);
}

inline std::string ReadFile(const rt::Text& path) { return testing_support::ReadTestFile(path).value_or(""); }


inline bool Exists(const rt::Text& path) { return GetFileAttributesW(rt::Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

inline void MakeFolder(const rt::Text& path) { CreateDirectoryW(rt::Wide(path).c_str(), nullptr); }



// "<temp>\DecorelleTests-<name>-<pid>" (no trailing backslash), made fresh.
class Scratch {
public:
    explicit Scratch(const char* name) {
        wchar_t temp[MAX_PATH + 1] = {};
        GetTempPathW(MAX_PATH, temp);
        root_ = rt::Narrow(temp) + "DecorelleTests-" + name + "-" + std::to_string(GetCurrentProcessId());
        ForceRemoveTree(rt::Wide(root_));
        MakeFolder(root_);
    }
    ~Scratch() { ForceRemoveTree(rt::Wide(root_)); }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    const rt::Text& root() const { return root_; }
    rt::Text operator/(const rt::Text& relative) const { return root_ + "\\" + relative; }

private:
    rt::Text root_;
};

}  // namespace cleanup_test
