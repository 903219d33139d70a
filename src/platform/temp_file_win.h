// A new file under one of the extractor's temporary names (zip::IsExtractorTempName), for a file
// written whole before it takes its own name by a rename: a rename replaces whatever has that
// name, a link too, and never writes where a link leads. Included only by the platform layer's
// Windows sources.
#pragma once

#include <windows.h>

#include <atomic>
#include <string>

#include "platform/wide.h"
#include "platform/zip/temp_names.h"

namespace rt::win {

inline std::atomic<unsigned long> g_temporaryCounter{0};

// Creates a new file for writing, opened by this handle alone, in `folder` (ending in a
// separator, or empty for the current folder) under the next free name of this process;
// `temporary` receives its path. INVALID_HANDLE_VALUE when none can be made there.
inline HANDLE CreateTemporaryFile(const std::wstring& folder, DWORD flags, std::wstring& temporary) {
    const std::wstring prefix = folder + Wide(zip::kTempNamePrefix) + std::to_wstring(GetCurrentProcessId()) + L"-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = prefix + std::to_wstring(g_temporaryCounter++);
        const HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, flags, nullptr);
        if (file != INVALID_HANDLE_VALUE) return file;
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
    return INVALID_HANDLE_VALUE;
}

}  // namespace rt::win
