/*
 * Walks a Toolhelp process snapshot, giving each entry's executable name and id to a visitor that
 * can stop the walk. It also ends a process by id and reports the caller's own id.
 */
#include "platform/process_list.h"

#include <windows.h>
#include <tlhelp32.h>

#include "platform/scoped_handle_win.h"
#include "platform/wide.h"

namespace rt {

namespace {


using SnapshotHandle = win::KernelHandle;
using ProcessHandle = win::KernelHandle;

}  // namespace

bool ForEachProcess(SnapshotScope scope, const std::function<bool(const ProcessEntry&)>& visit) {
    // TH32CS_SNAPALL also gathers heaps, threads and modules, but only process records are read
    // below.
    const DWORD flags = scope == SnapshotScope::Everything ? TH32CS_SNAPALL : TH32CS_SNAPPROCESS;
    SnapshotHandle snapshot(CreateToolhelp32Snapshot(flags, 0));
    if (!snapshot.valid()) return false;
    PROCESSENTRY32W record{};
    // dwSize must be set before Process32FirstW, or the walk fails at once.
    record.dwSize = sizeof(record);
    for (BOOL more = Process32FirstW(snapshot.get(), &record); more;
         more = Process32NextW(snapshot.get(), &record)) {
        // The name field is always NUL-terminated by the platform; bound it anyway.
        const std::size_t length = wcsnlen(record.szExeFile, sizeof(record.szExeFile) / sizeof(wchar_t));
        ProcessEntry entry;
        entry.name = Narrow(std::wstring(record.szExeFile, length));
        entry.id = record.th32ProcessID;
        // Returning false from the visitor only stops the walk early; the function still returns
        // true.
        if (!visit(entry)) break;
    }
    return true;
}

bool TerminateProcessById(std::uint32_t id, unsigned exitCode) {
    // Only PROCESS_TERMINATE access is requested; failing to open the process means false, with
    // nothing terminated.
    ProcessHandle process(OpenProcess(PROCESS_TERMINATE, FALSE, id));
    if (!process.valid()) return false;
    return TerminateProcess(process.get(), exitCode) != FALSE;
}

std::uint32_t CurrentProcessId() { return GetCurrentProcessId(); }

}  // namespace rt
