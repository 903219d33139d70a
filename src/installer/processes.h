// The running processes: listing them, finding one by name, ending one, and ending the running
// copies of the application and its companion tool before installing.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/text.h"

namespace installer {

using rt::IntList;
using rt::Text;
using rt::TextList;

// Replaces the given lists (null = not given) with the running processes' names (as the
// snapshot reports them) and ids, in snapshot order, so entry i of both describes one process.
// Returns the count of names when names is given, else of ids; 0 (lists left empty) when no
// snapshot can be taken, and 0 when neither list is given.
int listProcesses(TextList* names, IntList* ids);

// The id of the first process in snapshot order whose whole name matches `name`: byte for
// byte when `exact` is true, else ignoring the case of ASCII letters (the default). 0 when
// none matches or no snapshot can be taken.
std::int32_t processIdByName(const Text& name, std::optional<bool> exact = std::nullopt);

// Leaves the marker (see below), then ends the process `id` with exit code 0; without an id,
// the installer itself (and then never returns). True exactly when the termination succeeded;
// false for id 0, a process that is gone or may not be ended.
bool endProcessById(std::optional<std::int32_t> id = std::nullopt);

// Leaves the marker, then ends the first process in snapshot order named `name` (compared as
// processIdByName does); without a name, the installer's own file name. At most one process
// per call. False when none matches ("" matches none) or it cannot be ended.
bool endProcessByName(std::optional<Text> name = std::nullopt, std::optional<bool> exact = std::nullopt);

// The installer's own process id.
std::int32_t currentProcessId();

// Ends every running copy of the application and the companion tool: each listed process whose
// name holds "vlmdecora.exe" or "lyttools.exe" (same case) by id, then five rounds ending one
// process of each of those names ignoring case. Never the installer's own process, whatever its
// name. Dispatches pending window messages before each step. Results are ignored.
void endRunningCopies();

// The marker: when the installer's own file name contains "vlmdecora" (same case), both ending
// routines first write "Disabled=Yes" in section "ysdes" of "Velopts.ini" in the installer's
// folder and make that file hidden alone, whether or not a process is then ended.

// The installer's own folder (no trailing backslash) and file name, as the marker step and
// endProcessByName's default see them.
struct InstallerIdentity {
    Text folder;
    Text fileName;
};

// Test seam: stands in another identity while alive, and restores the previous one after.
class ScopedInstallerIdentity {
public:
    explicit ScopedInstallerIdentity(InstallerIdentity identity);
    ~ScopedInstallerIdentity();
    ScopedInstallerIdentity(const ScopedInstallerIdentity&) = delete;
    ScopedInstallerIdentity& operator=(const ScopedInstallerIdentity&) = delete;

private:
    std::optional<InstallerIdentity> previous_;
};

}  // namespace installer
