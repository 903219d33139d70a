/*
 * Creates the installer's shortcuts from fixed tables whose targets are joined to InstallFolder
 * (the empty text when it is unset). Start-menu links go straight through CreateShellLink after
 * their folder is made. Desktop links go through createShortcut, which drives the shell's
 * scripting object. createShortcut rewrites its name argument to the final link path and removes
 * an older file there. It returns false when a link entry remains, when the target has no folder
 * part, or when the object or its TargetPath cannot be set.
 */
#include "installer/shortcuts.h"

#include "installer/constants.h"
#include "installer/folders.h"
#include "installer/globals.h"
#include "platform/com.h"
#include "platform/files.h"
#include "platform/runtime.h"
#include "platform/shell.h"
#include "platform/shell_link.h"

namespace installer {

namespace {

// The special-folder number used both for the folder that is made and for each link path.
constexpr int kStartMenu = 5;

struct StartMenuLink {
    const char* link;
    const char* target;
    const char* description;
};

constexpr StartMenuLink kStartMenuLinks[] = {
    {kAppStartMenuLink, kAppTarget, kAppDescription},
    {kToolStartMenuLink, kToolTarget, kToolDescription},
    {kUninstallStartMenuLink, kUninstallTarget, kUninstallDescription},
};

struct DesktopLink {
    const char* name;
    const char* target;
    const char* description;
};

constexpr DesktopLink kDesktopLinks[] = {
    {kAppDesktopName, kAppTarget, kAppDescription},
    {kToolDesktopName, kToolTarget, kToolDescription},
};

}  // namespace

void createStartMenuShortcuts() {
    rt::Text folder = rt::GetSpecialFolder(kStartMenu) + kStartMenuFolder;
    // The folder is made before any link is written; its result is not checked here.
    makeFolder(folder);
    rt::ProcessEvents();
    const rt::Text installFolder = InstallFolder.value_or(rt::Text());
    for (const StartMenuLink& row : kStartMenuLinks) {
        // Each link path joins the table's link text to the special folder itself, not to folder.
        rt::CreateShellLink(rt::GetSpecialFolder(kStartMenu) + row.link, installFolder + row.target, row.description);
    }
}

void createDesktopShortcuts() {
    const rt::Text installFolder = InstallFolder.value_or(rt::Text());
    for (const DesktopLink& row : kDesktopLinks) {
        rt::Text name = row.name;
        createShortcut(name, installFolder + row.target, std::nullopt, std::nullopt, std::nullopt,
                       rt::Text(row.description), std::nullopt);
    }
}

bool createShortcut(rt::Text& name, const rt::Text& target, const std::optional<rt::Text>& arguments,
                    const std::optional<rt::Text>& icon, std::optional<int> windowStyle,
                    const std::optional<rt::Text>& description, const std::optional<rt::Text>& hotKey) {
    // The caller's name is overwritten with the resolved path in the folder that
    // specialFolderPath(0) gives, so a name "App" becomes that folder plus "App.lnk".
    name = desktopLinkPath(specialFolderPath(0), name);
    if (rt::FileExists(name)) rt::RemoveFile(name);
    // A link some systems cannot remove by itself stays: saving would write where it leads.
    if (rt::IsLinkEntry(name)) return false;

    const std::optional<rt::Text> workingFolder = shortcutWorkingFolder(target);
    // "C:\App\a.exe" splits into three pieces and gives "C:\App\". A target without a backslash is
    // one piece, so no link is made.
    if (!workingFolder) return false;

    rt::ComObject shortcut;
    {
        // The shell object is scoped, so it is released once the shortcut object has been
        // obtained.
        rt::ComObject shell = rt::ComObjectCreate(kShellClass, rt::Text(kShellTypeLibrary));
        if (rt::ComObjectIsEmpty(shell)) return false;
        shortcut = rt::ComObjectCallObjectMethod(shell, "CreateShortcut", {rt::ComValue::Of(name)});
    }
    if (rt::ComObjectIsEmpty(shortcut)) return false;
    // TargetPath is the only property whose failed write ends the call with false.
    if (!rt::ComObjectWriteProperty(shortcut, "TargetPath", rt::ComValue::Of(target))) return false;

    // From here on a failing write leaves the link without that property.
    rt::ComObjectWriteProperty(shortcut, "WorkingDirectory", rt::ComValue::Of(*workingFolder));
    rt::ComObjectWriteProperty(shortcut, "IconLocation", rt::ComValue::Of(shortcutIconLocation(target, icon)));
    rt::ComObjectWriteProperty(shortcut, "WindowStyle", rt::ComValue::Of(windowStyle.value_or(0)));
    rt::ComObjectWriteProperty(shortcut, "Description", rt::ComValue::Of(description.value_or(rt::Text())));
    rt::ComObjectWriteProperty(shortcut, "Arguments", rt::ComValue::Of(arguments.value_or(rt::Text())));
    rt::ComObjectWriteProperty(shortcut, "Hotkey", rt::ComValue::Of(hotKey.value_or(rt::Text())));
    // Save's outcome is not checked, so true means the target path was written.
    rt::ComObjectCallMethod(shortcut, "Save", {});
    return true;
}

rt::Text specialFolderPath(std::optional<int> number) {
    // Both a missing number and 0 pick folder 3. Numbers 1 to 11 go to GetSpecialFolder, 12 to the
    // internet cache folder, and anything else gives the empty text.
    const int which = number.value_or(0) == 0 ? 3 : *number;
    if (which >= 1 && which <= 11) return rt::GetSpecialFolder(which);
    if (which == 12) return rt::GetInternetCacheFolder();
    return rt::Text();
}

}  // namespace installer
