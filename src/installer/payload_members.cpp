/*
 * Asks the platform for each embedded archive's member names and pairs them as the application and
 * companion lists.
 */
#include "installer/payload_members.h"

#include "platform/payload_names.h"

namespace installer {

PayloadMembers payloadMembers() {
    PayloadMembers members;
    members.application = rt::GetPayloadMemberNames(rt::Payload::Application);
    members.companion = rt::GetPayloadMemberNames(rt::Payload::Companion);
    return members;
}

}  // namespace installer
