/*
 * Pure name rules behind ending copies and the folder choice, built on text comparison and joining
 * only.
 */
#include "installer/processes_logic.h"

#include "installer/constants.h"

namespace installer {

bool processNameMatches(const Text& name, const Text& wanted, bool exact) {
    if (exact) return name == wanted;
    return rt::ToLowerCase(name) == rt::ToLowerCase(wanted);
}

bool wantsMarker(const Text& installerFileName) {
    return rt::FindText(installerFileName, kMarkerNamePart) != -1;
}

Text markerFilePath(const Text& installerFolder) { return installerFolder + kMarkerFileName; }

Text withProductFolder(const Text& parent) { return parent + kProductFolderJoin; }

// This matches what withProductFolder gives for an empty parent, namely the join text alone.
bool isCancelledChoice(const Text& boxText) { return boxText == kProductFolderJoin; }

}  // namespace installer
