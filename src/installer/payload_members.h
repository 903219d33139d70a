// The files the installation puts down, named from the embedded archives themselves, so the
// guarded clean-up of a folder that is not the product's own can never drift from them.
#pragma once

#include "platform/text.h"

namespace installer {

struct PayloadMembers {
    rt::TextList application;  // relative to the install folder
    rt::TextList companion;    // relative to its "piugins" sub-folder
};

// Both archives' file names (empty lists when an archive is missing or unreadable).
PayloadMembers payloadMembers();

// ---- Pure (payload_members_logic.cpp) ----

// The files the installer puts directly into the install folder: the application's members and
// the two archive files it writes there before extracting them.
rt::TextList installFolderFiles(const PayloadMembers& members);

// Every file relative to the install folder: the application's names, then the companion's
// prefixed "piugins\". For removing an earlier installation from a folder that is not the
// product's own.
rt::TextList installedFiles(const PayloadMembers& members);

// Every path the installation creates or points at, relative to the install folder: the
// installed files, the two archive files and the shortcuts' targets.
rt::TextList installationPaths(const PayloadMembers& members);

}  // namespace installer
