// The running processes: a snapshot walk, ending a process by id, the own process id.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/text.h"

namespace rt {

// What a snapshot holds. Only process entries are ever read; Everything also takes heap lists,
// threads and modules (the platform's TH32CS_SNAPALL), ProcessesOnly just the processes.
enum class SnapshotScope { Everything, ProcessesOnly };

// One process entry: the executable's file name exactly as the snapshot reports it (no folder
// added or stripped, case kept) and its id.
struct ProcessEntry {
    Text name;
    std::uint32_t id = 0;
};

// Takes a snapshot of the processes running now and calls `visit` for each entry in snapshot
// order until it returns false. The snapshot is released before returning. False when no
// snapshot could be taken (then `visit` is never called).
bool ForEachProcess(SnapshotScope scope, const std::function<bool(const ProcessEntry&)>& visit);

// Opens the process for termination and ends it unconditionally with `exitCode`. True exactly
// when the termination call succeeded; false when the process is gone, may not be opened (or
// `id` is 0) or the call fails. Ending the own process does not return.
bool TerminateProcessById(std::uint32_t id, unsigned exitCode);

// The id of the calling process.
std::uint32_t CurrentProcessId();

}  // namespace rt
