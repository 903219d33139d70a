#include "platform/extract_leftovers.h"

#include <windows.h>

#include <string>
#include <vector>

#include "platform/folder_tree.h"
#include "platform/scoped_handle_win.h"
#include "platform/wide.h"
#include "platform/zip/temp_names.h"

namespace rt {

int RemoveExtractorLeftovers(const Text& folder) {
    if (folder.empty()) return 0;
    const Text base = EndsWithBackslash(folder) ? folder : folder + "\\";
    // The names are gathered first, so deleting never disturbs the search.
    std::vector<Text> names;
    WIN32_FIND_DATAW entry;
    {
        const win::FindHandle search(FindFirstFileExW((Wide(base) + Wide(zip::kTempNamePrefix) + L"*").c_str(),
                                                      FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0));
        if (!search.valid()) return 0;
        do {
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            const Text name = Narrow(entry.cFileName);
            if (zip::IsExtractorTempName(name)) names.push_back(name);
        } while (FindNextFileW(search.get(), &entry));
    }
    int removed = 0;
    for (const Text& name : names)
        if (RemoveFileForced(base + name)) ++removed;
    return removed;
}

}  // namespace rt
