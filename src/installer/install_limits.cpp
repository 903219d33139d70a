/*
 * Checks a typed install folder against this system: the length of each path once its full form is
 * resolved, and the free space on its volume.
 */
#include "installer/install_limits.h"

#include "platform/files.h"
#include "platform/payload_names.h"
#include "platform/volume_space.h"

namespace installer {

namespace {

// The install folder and its companion sub-folder.
constexpr std::size_t kInstallationFolders = 2;

}  // namespace

bool installationPathsFit(const rt::Text& folder, const PayloadMembers& members) {
    const std::optional<rt::Text> full = rt::FullPathOf(folder);
    return !full || pathsFitUnder(*full, installationPaths(members));
}

std::uint64_t installationSpaceNeeded(std::uint64_t clusterBytes) {
    std::vector<std::uint64_t> files;
    for (const rt::Payload which : {rt::Payload::Application, rt::Payload::Companion}) {
        const rt::PayloadFootprint footprint = rt::GetPayloadFootprint(which);
        files.push_back(footprint.archiveBytes);
        // Archive and entries count as separate files, so each is rounded up to whole clusters and
        // charged its own cluster.
        files.insert(files.end(), footprint.entryBytes.begin(), footprint.entryBytes.end());
    }
    return spaceNeeded(files, kInstallationFolders, clusterBytes);
}

bool volumeHasRoomForInstallation(const rt::Text& folder) {
    const std::optional<rt::VolumeSpace> space = rt::GetVolumeSpace(folder);
    // The cluster size comes from the same volume query; a zero there falls back to the assumed
    // size inside spaceNeeded.
    return !space || space->freeBytes >= installationSpaceNeeded(space->clusterBytes);
}

}  // namespace installer
