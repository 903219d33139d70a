#include "installer/cleanup_batch.h"

#include "installer/constants.h"
#include "installer/folder_guard.h"
#include "installer/install_limits.h"
#include "platform/datetime.h"
#include "platform/files.h"
#include "platform/folder_tree.h"
#include "platform/process.h"
#include "platform/shell.h"
#include "registry/registry_access.h"

namespace installer {

namespace {
constexpr int kTemporaryFolder = 11;
}

rt::Text timeStampText(std::optional<bool> shortForm) {
    const int milliseconds = rt::GetCurrentMilliseconds();
    const rt::DateTime now = rt::GetCurrentDateTime();
    return timeStampTextFrom(milliseconds, now, shortForm.value_or(false));
}

rt::Text tempFolder() { return rt::GetSpecialFolder(kTemporaryFolder); }

void runCleanupBatch() {
    rt::Text folder = registry::g_registryAccess->readText(kUninstallKeyPath, kFolderValueName);
    runCleanupBatchFor(folder);
}

rt::Text runCleanupBatchFor(rt::Text& folder) {
    if (folder.empty() || !rt::IsDirectory(folder)) return rt::Text();
    if (!rt::EndsWithBackslash(folder)) folder += "\\";
    // Only the product's own folder goes into a batch, and only a text that stays one quoted
    // argument; anything else is left to the guarded direct removal.
    if (!isBatchSafeText(folder)) return rt::Text();
    {
        const GuardedFolder guard(folder);
        if (guard.kind() != FolderKind::ProductOwn) return rt::Text();
        // Some command interpreters' Rd follows links inside the folder and deletes what they lead
        // to, or, given a path it cannot take, deletes in its current folder instead: such a
        // folder is left to the direct removal, which removes links as links at any depth.
        if (rt::TreeHoldsLinkOrLongerPath(guard.pin(), kMaxFullPathCharacters)) return rt::Text();
    }  // let go: the batch removes it
    const rt::Text temporary = tempFolder();
    if (temporary.empty()) return rt::Text();  // never a batch in the current folder
    const rt::Text stamp = timeStampText(false);
    const rt::Text batch = cleanupBatchText(folder, stamp);
    const rt::Text path = temporary + cleanupBatchFileName(stamp);
    // The path reaches the interpreter's command line, where these would change its meaning too.
    if (!isBatchSafeText(path)) return rt::Text();
    rt::WriteBytesToFile(path, rt::ToBytes(batch));
    rt::RunProgram(path, true, rt::kShowHidden);
    return path;
}

}  // namespace installer
