// Free space on the volume a folder is, or will be, on.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/text.h"

namespace rt {

struct VolumeSpace {
    std::uint64_t freeBytes = 0;     // what the calling user may still use
    std::uint64_t clusterBytes = 0;  // the allocation unit; 0 when the volume does not tell
};

// The space of the volume that holds `folder`, or, when it does not exist yet, the nearest
// existing folder on its path (links followed, as a file made there would be). Nothing when
// no folder on the path exists or the system gives no figure.
std::optional<VolumeSpace> GetVolumeSpace(const Text& folder);

}  // namespace rt
