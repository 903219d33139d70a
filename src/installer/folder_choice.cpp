/*
 * Fills the install-folder box when the window opens, after ending running copies, and replaces
 * its text from the folder dialog.
 */
#include "installer/constants.h"
#include "installer/handlers.h"
#include "installer/processes.h"
#include "installer/processes_logic.h"
#include "platform/folder_dialog.h"
#include "platform/kit/window_api.h"
#include "platform/shell.h"
#include "registry/registry_access.h"

namespace installer {

void onWindowCreated() {
    endRunningCopies();
    // An earlier installation's folder, else the default one under the application data.
    kit::WriteUnitText(kFolderEdit, registry::g_registryAccess->readText(kUninstallKeyPath, kFolderValueName));
    // An empty record, meaning no earlier installation, falls back to the product folder under the
    // application-data folder.
    if (kit::ReadUnitText(kFolderEdit).empty()) {
        kit::WriteUnitText(kFolderEdit, withProductFolder(rt::GetSpecialFolder(kAppDataFolder)));
    }
}

void onBrowseClicked() {
    const Text previous = kit::ReadUnitText(kFolderEdit);
    const Text chosen = rt::ChooseFolder(kFolderPrompt);
    kit::WriteUnitText(kFolderEdit, withProductFolder(chosen));
    // The test reads the text as the box now holds it, after the product folder was joined to the
    // choice. A cancelled choice brings back the text the box had before.
    if (isCancelledChoice(kit::ReadUnitText(kFolderEdit))) kit::WriteUnitText(kFolderEdit, previous);
}

}  // namespace installer
