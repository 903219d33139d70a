#include "installer/payload_members.h"

#include "installer/constants.h"
#include "platform/payload_names.h"

namespace installer {

PayloadMembers payloadMembers() {
    PayloadMembers members;
    members.application = rt::GetPayloadMemberNames(rt::Payload::Application);
    members.companion = rt::GetPayloadMemberNames(rt::Payload::Companion);
    return members;
}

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

}  // namespace installer
