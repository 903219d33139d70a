#include "platform/process_list.h"

#include <windows.h>
#include <tlhelp32.h>
#include <winternl.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/scoped_handle_win.h"
#include "platform/wide.h"

namespace rt {

namespace {

using SnapshotHandle = win::KernelHandle;
using ProcessHandle = win::KernelHandle;

constexpr NTSTATUS kInfoLengthMismatch = static_cast<NTSTATUS>(0xC0000004L);
constexpr std::size_t kNameLimit = MAX_PATH - 1;  // what a snapshot's record holds of a name

// The system's process list as one block, taken now: the list a process snapshot copies, in the
// same order. Empty when it cannot be had. (Under Wine a snapshot costs three times the query.)
std::vector<std::uint64_t> QueryProcessList() {
    std::vector<std::uint64_t> block(64 * 1024 / sizeof(std::uint64_t));  // 8-byte aligned records
    for (int attempt = 0; attempt < 8; ++attempt) {
        ULONG needed = 0;
        const ULONG size = static_cast<ULONG>(block.size() * sizeof(std::uint64_t));
        const NTSTATUS status = NtQuerySystemInformation(SystemProcessInformation, block.data(), size, &needed);
        if (status >= 0) return block;
        if (status != kInfoLengthMismatch) break;
        // Processes may start between two attempts: ask for a little more than was needed.
        const std::size_t wanted = std::max<std::size_t>(needed, size) + 16 * 1024;
        block.assign((wanted + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t), 0);
    }
    return {};
}

// A record's name as a snapshot reports it: the image's file name, cut to the record's size;
// the idle process, which has none, is "[System Process]".
std::wstring SnapshotName(const SYSTEM_PROCESS_INFORMATION& record) {
    if (!record.ImageName.Buffer || record.ImageName.Length == 0) {
        return record.UniqueProcessId == nullptr ? L"[System Process]" : L"";
    }
    const std::size_t length = std::min<std::size_t>(record.ImageName.Length / sizeof(wchar_t), kNameLimit);
    return std::wstring(record.ImageName.Buffer, length);
}

bool ForEachListedProcess(const std::function<bool(const ProcessEntry&)>& visit) {
    const std::vector<std::uint64_t> block = QueryProcessList();
    if (block.empty()) return false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(block.data());
    const std::size_t size = block.size() * sizeof(std::uint64_t);
    for (std::size_t offset = 0; offset + sizeof(SYSTEM_PROCESS_INFORMATION) <= size;) {
        const auto& record = *reinterpret_cast<const SYSTEM_PROCESS_INFORMATION*>(bytes + offset);
        ProcessEntry entry;
        entry.name = Narrow(SnapshotName(record));
        entry.id = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(record.UniqueProcessId));
        if (!visit(entry) || record.NextEntryOffset == 0) break;
        offset += record.NextEntryOffset;
    }
    return true;
}

}  // namespace

bool ForEachProcess(SnapshotScope scope, const std::function<bool(const ProcessEntry&)>& visit) {
    if (scope == SnapshotScope::ProcessesOnly) return ForEachListedProcess(visit);
    SnapshotHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPALL, 0));
    if (!snapshot.valid()) return false;
    PROCESSENTRY32W record{};
    record.dwSize = sizeof(record);
    for (BOOL more = Process32FirstW(snapshot.get(), &record); more;
         more = Process32NextW(snapshot.get(), &record)) {
        // The name field is always NUL-terminated by the platform; bound it anyway.
        const std::size_t length = wcsnlen(record.szExeFile, sizeof(record.szExeFile) / sizeof(wchar_t));
        ProcessEntry entry;
        entry.name = Narrow(std::wstring(record.szExeFile, length));
        entry.id = record.th32ProcessID;
        if (!visit(entry)) break;
    }
    return true;
}

bool TerminateProcessById(std::uint32_t id, unsigned exitCode) {
    ProcessHandle process(OpenProcess(PROCESS_TERMINATE, FALSE, id));
    if (!process.valid()) return false;
    return TerminateProcess(process.get(), exitCode) != FALSE;
}

std::uint32_t CurrentProcessId() { return GetCurrentProcessId(); }

}  // namespace rt
