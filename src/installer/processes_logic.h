// Pure rules of ending running copies and of the install-folder choice (no operating system).
#pragma once

#include "platform/text.h"

namespace installer {

using rt::Text;

// Whether a process named `name` is the one `wanted`: whole-name equality, byte for byte when
// `exact`, else after lowering ASCII capitals on both sides (two-byte characters kept).
bool processNameMatches(const Text& name, const Text& wanted, bool exact);

// Whether an installer with this file name leaves the marker file before ending processes:
// the name holds "vlmdecora" in that case, found by characters.
bool wantsMarker(const Text& installerFileName);

// The marker file in the installer's folder (given without trailing backslash, e.g. "C:").
Text markerFilePath(const Text& installerFolder);

// The install folder for a parent folder: the product's folder name appended as is, so a
// parent that ends in "\" (a drive root, the application-data folder) gives a doubled one.
Text withProductFolder(const Text& parent);

// Whether the edit box, after the browse result was written, shows the product's folder name
// alone: the dialog gave nothing, and the previous text belongs back.
bool isCancelledChoice(const Text& boxText);

}  // namespace installer
