#include "platform/extract_leftovers.h"

#include "platform/folder_tree.h"
#include "platform/wide.h"
#include "platform/zip/temp_names.h"

namespace rt {

namespace {

// The extractor's names are plain ASCII: a name that is not stays.
bool IsLeftover(const std::wstring& name) { return zip::IsExtractorTempName(Narrow(name)); }

// The extractor puts its temporary files beside the entries, in any sub-folder, dot-named.
constexpr TreeSweep kLeftovers{IsLeftover, false, false, true};

}  // namespace

int RemoveExtractorLeftovers(const FolderPin& folder) {
    if (!folder.held() || folder.linked()) return 0;
    return SweepFolderTree(folder, kLeftovers);
}

}  // namespace rt
