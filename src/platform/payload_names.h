// What the payload archives hold, read from their directories: the files' names and sizes.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/payload.h"
#include "platform/text.h"

namespace rt {

// The relative paths (parts joined by "\", code page 936) of the archive's file entries in
// directory order, as extraction would create them. Folder entries, names extraction would
// refuse and names code page 936 cannot spell are left out; an archive that is missing or
// cannot be read gives an empty list.
TextList GetPayloadMemberNames(Payload which);

// What the archive takes on disk: its own size as a file, and the declared size of each of its
// entries once extracted (folder entries and refused names too). Zero and no entries when the
// archive is missing; no entries when its directory cannot be read.
struct PayloadFootprint {
    std::uint64_t archiveBytes = 0;
    std::vector<std::uint64_t> entryBytes;
};
PayloadFootprint GetPayloadFootprint(Payload which);

}  // namespace rt
