// Reading a .lnk file back through the shell's own IShellLinkW, as the system will use it.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <shlobj.h>

#include <string>

#include "platform/runtime.h"
#include "platform/text.h"
#include "platform/wide.h"

namespace testsupport {

struct LinkFields {
    std::wstring path, workingFolder, description, arguments, iconFile;
    int iconIndex = -1;
    int showCommand = -1;  // from the file's header
    WORD hotKey = 0xFFFF;
};

inline bool ReadLink(const rt::Text& file, LinkFields* fields) {
    rt::EnsureOle();
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))))
        return false;
    IPersistFile* persist = nullptr;
    bool ok = SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist))) &&
              SUCCEEDED(persist->Load(rt::Wide(file).c_str(), STGM_READ));
    if (ok) {
        wchar_t buffer[1024];
        buffer[0] = 0; link->GetPath(buffer, 1024, nullptr, SLGP_RAWPATH); fields->path = buffer;
        buffer[0] = 0; link->GetWorkingDirectory(buffer, 1024); fields->workingFolder = buffer;
        buffer[0] = 0; link->GetDescription(buffer, 1024); fields->description = buffer;
        buffer[0] = 0; link->GetArguments(buffer, 1024); fields->arguments = buffer;
        buffer[0] = 0; link->GetIconLocation(buffer, 1024, &fields->iconIndex); fields->iconFile = buffer;
        link->GetHotkey(&fields->hotKey);
    }
    if (persist) persist->Release();
    link->Release();
    // The show command straight from the file's header (offset 60): Wine's loader does not
    // hand it back.
    HANDLE handle = CreateFileW(rt::Wide(file).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    unsigned char header[76] = {};
    DWORD read = 0;
    ok = ReadFile(handle, header, sizeof(header), &read, nullptr) && read == sizeof(header) && ok;
    CloseHandle(handle);
    fields->showCommand = header[60] | header[61] << 8 | header[62] << 16 | header[63] << 24;
    return ok;
}

// The target as the link keeps it: the shell may store it normalised (one backslash at the seam).
inline bool SameTarget(const std::wstring& stored, const rt::Text& target) {
    std::wstring single = rt::Wide(target);
    for (std::size_t at; (at = single.find(L"\\\\")) != std::wstring::npos;) single.erase(at, 1);
    return stored == rt::Wide(target) || stored == single;
}

}  // namespace testsupport
