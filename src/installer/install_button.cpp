// The install button: clears away an earlier installation, prepares the folders and stale
// files, then hands over to the installation procedure.
#include <optional>

#include "installer/cleanup_batch.h"
#include "installer/constants.h"
#include "installer/delete_files.h"
#include "installer/folder_guard.h"
#include "installer/folders.h"
#include "installer/globals.h"
#include "installer/handlers.h"
#include "installer/install_limits.h"
#include "installer/installation.h"
#include "installer/payload_members.h"
#include "platform/folder_tree.h"
#include "platform/kit/window_api.h"
#include "platform/registry_commands.h"
#include "platform/runtime.h"
#include "platform/shell.h"
#include "platform/system_folders.h"
#include "registry/registry_access.h"

namespace installer {

namespace {

// The handler pumps messages before it disables the button: a click that arrives meanwhile
// must not start a second run inside the first.
bool g_handlerRunning = false;

class RunningFlag {
public:
    RunningFlag() { g_handlerRunning = true; }
    ~RunningFlag() { g_handlerRunning = false; }
    RunningFlag(const RunningFlag&) = delete;
    RunningFlag& operator=(const RunningFlag&) = delete;
};

// A folder the installation may go into: it exists and is no folder the guard refuses.
bool isInstallableFolder(const rt::Text& folder) {
    return isFolder(folder) && classifyFolderOnThisSystem(folder) != FolderKind::Refused;
}

// Whether the passes in the product's own folder go through its hold, never by path: it holds a
// link (looked for anew at each pass; in other folders they go through the hold anyway).
bool holdsLinkToPassBy(const GuardedFolder& guard) {
    return guard.kind() == FolderKind::ProductOwn && rt::FolderHoldsLink(guard.pin());
}

// One pass of the stale-file clean-up: the install folder, then its companion sub-folder.
// In a folder that is not the product's own only the payload's names go (and, in the install
// folder, the two archive files the installer writes there); in a refused one, nothing, its
// "piugins" sub-folder included.
void deleteStaleFilesOnce(const PayloadMembers& members, const rt::TextList& installFolderNames,
                          const GuardedFolder& installGuard, const GuardedFolder& companionGuard) {
    const bool refused = installGuard.kind() == FolderKind::Refused;
    rt::ProcessEvents();
    if (!refused) {
        const bool linkInside = holdsLinkToPassBy(installGuard);
        for (const char* pattern : kStalePatterns)
            deleteStaleFiles(*InstallFolder, installGuard, pattern, installFolderNames, linkInside);
    }
    rt::ProcessEvents();
    if (!refused) {
        const bool linkInside = holdsLinkToPassBy(companionGuard);
        for (const char* pattern : kStalePatterns) {
            rt::Text companion = *InstallFolder + kCompanionFolderJoin;
            deleteStaleFiles(companion, companionGuard, pattern, members.companion, linkInside);
        }
    }
}

}  // namespace

void onInstallClicked() {
    if (g_handlerRunning) return;
    const RunningFlag running;
    const PayloadMembers members = payloadMembers();

    // Before anything earlier is removed or any folder made: a folder too deep for the
    // installation's paths, or one whose folders would be made elsewhere or under another name
    // than the final test looks for, is refused like any other; a volume without room for it
    // ends the run as a failed write would.
    const rt::Text typed = kit::ReadUnitText(kFolderEdit);
    if (!foldersAreMadeAsTyped(typed) || !installationPathsFit(typed, members)) {
        rt::ShowMessageBox(kFolderErrorMessage, kFolderErrorFlags);
        return;
    }
    if (!volumeHasRoomForInstallation(typed) && classifyFolderOnThisSystem(typed) != FolderKind::Refused)
        failInstallation();

    // The earlier installation: through the batch, then directly; then its record.
    runCleanupBatch();
    removeEarlierFolder(registry::g_registryAccess->readText(kUninstallKeyPath, kFolderValueName),
                        installedFiles(members));
    rt::DeleteRegistryItem(kEarlierRecordRoot, kEarlierRecordValueItem);
    rt::DeleteRegistryItem(kEarlierRecordRoot, kEarlierRecordKeyItem);

    // The target folder (the edit box keeps its text as typed) and the data folder.
    if (!isFolder(kit::ReadUnitText(kFolderEdit))) {
        rt::Text target = kit::ReadUnitText(kFolderEdit);
        makeFolder(target);
    }
    if (!isFolder(rt::GetSpecialFolder(kAppDataFolder) + kDataFolderJoin)) {
        rt::Text data = rt::GetSpecialFolder(kAppDataFolder) + kDataFolderJoin;
        makeFolder(data);
    }

    InstallFolder = kit::ReadUnitText(kFolderEdit);

    // Judged once and held from here until the installation is done in them (runInstallation
    // returns into this scope): meanwhile neither can be swapped for a link.
    std::optional<GuardedFolder> installGuard, companionGuard;
    {
        // The system's folders stay where they are while the passes guard every path.
        const rt::ProtectedFoldersSnapshot systemFolders;
        installGuard.emplace(*InstallFolder);
        companionGuard.emplace(*installGuard, kCompanionFolderName);
        // What a killed earlier run left: the extractor's temporary files match no stale pattern.
        deleteExtractionLeftovers(*installGuard);
        const rt::TextList installFolderNames = installFolderFiles(members);
        for (int cycle = 0; cycle < kStaleCycles; ++cycle)
            for (int pass = 0; pass < kStalePassesPerCycle; ++pass)
                deleteStaleFilesOnce(members, installFolderNames, *installGuard, *companionGuard);
    }
    rt::ProcessEvents();

    // Closed while the clean-up ran: the user left before the installation began.
    if (!kit::WindowExists()) return;
    // The box's text may have changed meanwhile; InstallFolder, where the files would go, must
    // pass as well.
    if (!isInstallableFolder(kit::ReadUnitText(kFolderEdit)) || !isInstallableFolder(*InstallFolder)) {
        rt::ShowMessageBox(kFolderErrorMessage, kFolderErrorFlags);
        return;
    }
    kit::WriteUnitProperty(kInstallButton, kit::Role::Disabled, 1);
    rt::ProcessEvents();
    runInstallation();
}

}  // namespace installer
