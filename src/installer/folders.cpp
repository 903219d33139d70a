/*
 * Wraps the platform's folder test and folder creation, giving every created path a trailing
 * backslash.
 */
#include "installer/folders.h"

#include "platform/files.h"

namespace installer {

bool isFolder(const rt::Text& path) { return rt::IsDirectory(path); }

void makeFolder(rt::Text& folder) {
    if (!rt::EndsWithBackslash(folder)) folder += "\\";
    rt::MakeDirectoryPath(folder);
}

}  // namespace installer
