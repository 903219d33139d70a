#include "installer/constants.h"
#include "installer/payload_members.h"

namespace installer {

rt::TextList installFolderFiles(const PayloadMembers& members) {
    rt::TextList files = members.application;
    // The archive names as joined to InstallFolder, without their leading backslash.
    files.append(kApplicationArchiveFile + 1);
    files.append(kCompanionArchiveFile + 1);
    return files;
}

rt::TextList installedFiles(const PayloadMembers& members) {
    rt::TextList files;
    for (const rt::Text& name : members.application) files.append(name);
    for (const rt::Text& name : members.companion) files.append(rt::Text(kCompanionFolderName) + "\\" + name);
    return files;
}

rt::TextList installationPaths(const PayloadMembers& members) {
    rt::TextList paths = installedFiles(members);
    // The targets as joined to InstallFolder, without their leading backslash: named here too,
    // so a shortcut is covered even when its target is missing from an archive.
    for (const char* joined : {kApplicationArchiveFile, kCompanionArchiveFile, kAppTarget, kToolTarget, kUninstallTarget})
        paths.append(joined + 1);
    return paths;
}

}  // namespace installer
