/*
 * Creates a .lnk file through the shell's link object: it is filled in through IShellLinkW and
 * written to disk through its IPersistFile interface.
 */
#include "platform/shell_link.h"

#include <windows.h>
#include <objidl.h>
#include <shlobj.h>

#include "platform/com_ptr_win.h"
#include "platform/files.h"
#include "platform/runtime.h"
#include "platform/wide.h"

namespace rt {

bool CreateShellLink(const Text& linkPath, const Text& target, const Text& description,
                     const std::optional<Text>& arguments, const std::optional<Text>& workingFolder) {
    // CoCreateInstance needs COM initialised on this thread first.
    EnsureOle();
    ComPtr<IShellLinkW> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.putVoid())))
        return false;
    link->SetPath(Wide(target).c_str());
    link->SetShowCmd(SW_SHOW);
    link->SetDescription(Wide(description).c_str());
    if (arguments) link->SetArguments(Wide(*arguments).c_str());
    if (workingFolder) link->SetWorkingDirectory(Wide(*workingFolder).c_str());
    ComPtr<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, file.putVoid()))) return false;
    // Any dot counts, even one in a folder name: "C:\a.b\Tool" is saved as it stands, while
    // "C:\ab\Tool" becomes "C:\ab\Tool.lnk".
    const Text path = linkPath.find('.') == Text::npos ? linkPath + ".lnk" : linkPath;
    if (IsLinkEntry(path)) return false;  // saving would write where the link leads
    return SUCCEEDED(file->Save(Wide(path).c_str(), TRUE));
}

}  // namespace rt
