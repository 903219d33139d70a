/*
 * RemoveTree deletes a file or a whole folder through the shell's file operation, with no user
 * interface and with its result ignored. TempTree builds "<temp>\DecorelleTests-<label>-<pid>",
 * clears whatever an earlier run left there, creates the folder, and removes it again on
 * destruction.
 */
#include "support/temp_tree.h"

#include <windows.h>
#include <shellapi.h>

#include "platform/wide.h"

namespace testsupport {

void RemoveTree(const rt::Text& path) {
    if (path.empty()) return;
    // pFrom must be a list ending in two NULs: the appended L'\0' provides one and c_str()
    // provides the other.
    std::wstring from = rt::Wide(path) + L'\0';  // the list ends with two NULs
    SHFILEOPSTRUCTW operation = {};
    operation.wFunc = FO_DELETE;
    operation.pFrom = from.c_str();
    operation.fFlags = FOF_NO_UI;
    SHFileOperationW(&operation);
}

TempTree::TempTree(const std::string& label) {
    wchar_t temp[MAX_PATH + 1] = {};
    // GetTempPathW returns the folder with a trailing backslash, so the name is appended without
    // adding one.
    GetTempPathW(MAX_PATH, temp);
    path_ = rt::Narrow(temp) + "DecorelleTests-" + label + "-" + std::to_string(GetCurrentProcessId());
    RemoveTree(path_);
    CreateDirectoryW(rt::Wide(path_).c_str(), nullptr);
}

TempTree::~TempTree() { RemoveTree(path_); }

}  // namespace testsupport
