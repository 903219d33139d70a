// The shortcuts of a finished installation: the "Velmora" folder in the user's Start menu and
// two links on the user's desktop. Failures are not reported: a link that cannot be made is
// simply missing. Call on the window's thread (COM initialised).
#pragma once

#include <optional>

#include "installer/shortcut_paths.h"
#include "platform/text.h"

namespace installer {

// Makes <Start menu>\\Velmora\ and saves the application, companion-tool and uninstaller links
// in it (targets under InstallFolder, show command 5, descriptions). Earlier links are overwritten
// (never written through: see rt::CreateShellLink).
void createStartMenuShortcuts();

// Saves the application and companion-tool links on the desktop through createShortcut.
void createDesktopShortcuts();

// Saves a desktop link for `target` through the scripting host's shell object. On return `name`
// holds the link path (see desktopLinkPath); a link already standing there is deleted first (as
// rt::RemoveFile does). Only the icon's given-flag is read; the other omitted values are written
// as "" or 0. False, with nothing saved, when a symbolic link or junction of that name stays (it
// would be written through), the target splits into fewer than two pieces, the shell object or the
// shortcut object cannot be had, or TargetPath cannot be set; true once Save was asked for.
bool createShortcut(rt::Text& name, const rt::Text& target,
                    const std::optional<rt::Text>& arguments = std::nullopt,
                    const std::optional<rt::Text>& icon = std::nullopt,
                    std::optional<int> windowStyle = std::nullopt,
                    const std::optional<rt::Text>& description = std::nullopt,
                    const std::optional<rt::Text>& hotKey = std::nullopt);

// Special folder by number ending in "\", or the empty Text: 0 and 3 the desktop folder, 1 to 11
// as rt::GetSpecialFolder, 12 the internet cache folder; any other number the empty Text.
rt::Text specialFolderPath(std::optional<int> number = std::nullopt);

}  // namespace installer
