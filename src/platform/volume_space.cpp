#include "platform/volume_space.h"

#include <windows.h>

#include <string>

#include "platform/files.h"
#include "platform/wide.h"

namespace rt {

namespace {

bool IsExistingFolder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::uint64_t ClusterBytesAt(const wchar_t* folder) {
    DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, clusters = 0;
    if (!GetDiskFreeSpaceW(folder, &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters)) return 0;
    return static_cast<std::uint64_t>(sectorsPerCluster) * bytesPerSector;
}

// Asked of the folder itself (followed where a link leads), else of its volume's root.
std::uint64_t ClusterBytesOf(const std::wstring& folder) {
    if (const std::uint64_t bytes = ClusterBytesAt(folder.c_str())) return bytes;
    std::wstring volume(folder.size() + 2, L'\0');  // the volume's root is never longer
    if (!GetVolumePathNameW(folder.c_str(), volume.data(), static_cast<DWORD>(volume.size()))) return 0;
    return ClusterBytesAt(volume.c_str());
}

}  // namespace

std::optional<VolumeSpace> GetVolumeSpace(const Text& folder) {
    const std::optional<Text> full = FullPathOf(folder);
    if (!full) return std::nullopt;
    std::wstring path = Wide(*full);
    // Up the path to the first folder that exists: "C:\a\b", "C:\a", "C:\".
    for (;;) {
        while (path.size() > 1 && path.back() == L'\\') path.pop_back();
        if (path.size() == 2 && path[1] == L':') path += L'\\';
        if (IsExistingFolder(path)) break;
        const std::size_t last = path.find_last_of(L'\\');
        if (last == std::wstring::npos || last <= 1 || path.size() <= 3) return std::nullopt;  // no share's parent
        path.resize(last);
    }
    if (path.back() != L'\\') path += L'\\';
    ULARGE_INTEGER available{};
    if (!GetDiskFreeSpaceExW(path.c_str(), &available, nullptr, nullptr)) return std::nullopt;
    VolumeSpace space;
    space.freeBytes = available.QuadPart;
    space.clusterBytes = ClusterBytesOf(path);
    return space;
}

}  // namespace rt
