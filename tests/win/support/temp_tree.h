// A fresh folder under the temporary folder for one test, removed with everything in it.
#pragma once

#include <string>

#include "platform/text.h"

namespace testsupport {

class TempTree {
public:
    explicit TempTree(const std::string& label);  // <temp>\DecorelleTests-<label>-<pid>, created
    ~TempTree();
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;
    const rt::Text& path() const { return path_; }  // without trailing backslash

private:
    rt::Text path_;
};

// Deletes a folder with everything in it, or a file; missing is fine.
void RemoveTree(const rt::Text& path);

}  // namespace testsupport
