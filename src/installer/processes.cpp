#include "installer/processes.h"

#include "installer/constants.h"
#include "installer/processes_logic.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/process_list.h"
#include "platform/runtime.h"

namespace installer {

namespace {

std::optional<InstallerIdentity> g_identityOverride;

InstallerIdentity Identity() {
    if (g_identityOverride) return *g_identityOverride;
    return InstallerIdentity{rt::GetRunDirectory(), rt::GetExecutableName()};
}

// Runs before either ending routine turns to a process; its results are ignored, so a marker
// that cannot be written never stops the ending.
void leaveMarker() {
    const InstallerIdentity self = Identity();
    if (!wantsMarker(self.fileName)) return;
    const Text path = markerFilePath(self.folder);
    rt::WriteIniValue(path, kMarkerSection, kMarkerKey, kMarkerValue);
    rt::SetFileAttributeBits(path, kMarkerAttributes);
}

bool terminate(std::int32_t id) {
    return rt::TerminateProcessById(static_cast<std::uint32_t>(id), 0);
}

// The first process in snapshot order whose whole name matches, passing over `passed` (0: none).
std::int32_t firstProcessIdNamed(const Text& name, bool exact, std::int32_t passed) {
    std::int32_t found = 0;
    rt::ForEachProcess(rt::SnapshotScope::ProcessesOnly, [&](const rt::ProcessEntry& entry) {
        const auto id = static_cast<std::int32_t>(entry.id);
        if (id == passed || !processNameMatches(entry.name, name, exact)) return true;
        found = id;
        return false;
    });
    return found;
}

// endProcessByName (name given, ignoring case) for a running copy: an installer that carries
// the copy's name is passed over, so the next process of that name is ended instead.
bool endCopyByName(const Text& name) {
    leaveMarker();
    const std::int32_t id = firstProcessIdNamed(name, false, currentProcessId());
    if (id == 0) return false;
    return terminate(id);
}

}  // namespace

ScopedInstallerIdentity::ScopedInstallerIdentity(InstallerIdentity identity) : previous_(g_identityOverride) {
    g_identityOverride = std::move(identity);
}

ScopedInstallerIdentity::~ScopedInstallerIdentity() { g_identityOverride = std::move(previous_); }

int listProcesses(TextList* names, IntList* ids) {
    if (names) names->clear();
    if (ids) ids->clear();
    if (!names && !ids) return 0;
    const bool taken = rt::ForEachProcess(rt::SnapshotScope::Everything, [&](const rt::ProcessEntry& entry) {
        if (names) names->append(entry.name);
        if (ids) ids->append(static_cast<std::int32_t>(entry.id));
        return true;
    });
    if (!taken) return 0;
    return names ? names->count() : ids->count();
}

std::int32_t processIdByName(const Text& name, std::optional<bool> exact) {
    return firstProcessIdNamed(name, exact.value_or(false), 0);
}

bool endProcessById(std::optional<std::int32_t> id) {
    const std::int32_t target = id.has_value() ? *id : currentProcessId();
    leaveMarker();
    return terminate(target);
}

bool endProcessByName(std::optional<Text> name, std::optional<bool> exact) {
    const Text target = name.has_value() ? *name : Identity().fileName;
    leaveMarker();
    const std::int32_t id = processIdByName(target, exact);
    if (id == 0) return false;
    return terminate(id);
}

std::int32_t currentProcessId() { return static_cast<std::int32_t>(rt::CurrentProcessId()); }

void endRunningCopies() {
    // An installer saved under a copy's name ("vlmdecora.exe", "old_vlmdecora.exe") is no copy:
    // ending it would end the installation before its window appears.
    const std::int32_t self = currentProcessId();
    TextList names;
    IntList ids;
    listProcesses(&names, &ids);
    const int count = names.count();
    for (int i = 1; i <= count; ++i) {
        rt::ProcessEvents();
        if (ids[i] == self) continue;
        // Both tests for every process, same case, anywhere in the name.
        if (rt::FindText(names[i], kAppProcessName) != -1) endProcessById(ids[i]);
        if (rt::FindText(names[i], kToolProcessName) != -1) endProcessById(ids[i]);
    }
    for (int round = 0; round < kEndByNameRounds; ++round) {
        rt::ProcessEvents();
        endCopyByName(Text(kAppProcessName));
        endCopyByName(Text(kToolProcessName));
    }
}

}  // namespace installer
