// The names of the files the payload archives hold, read from their directories.
#pragma once

#include "platform/payload.h"
#include "platform/text.h"

namespace rt {

// The relative paths (parts joined by "\", code page 936) of the archive's file entries in
// directory order, as extraction would create them. Folder entries, names extraction would
// refuse and names code page 936 cannot spell are left out; an archive that is missing or
// cannot be read gives an empty list.
TextList GetPayloadMemberNames(Payload which);

}  // namespace rt
