#include "platform/process_list.h"

#include <windows.h>
#include <tlhelp32.h>

#include "platform/wide.h"

namespace rt {

namespace {

// Owns a kernel handle; `invalid` is the value the creating function gives on failure.
template <HANDLE (*InvalidValue)()>
class OwnedHandle {
public:
    explicit OwnedHandle(HANDLE handle) : handle_(handle) {}
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
    ~OwnedHandle() {
        if (valid()) CloseHandle(handle_);
    }
    bool valid() const { return handle_ != InvalidValue() && handle_ != nullptr; }
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

HANDLE InvalidHandleValue() { return INVALID_HANDLE_VALUE; }
HANDLE NullHandle() { return nullptr; }

using SnapshotHandle = OwnedHandle<InvalidHandleValue>;
using ProcessHandle = OwnedHandle<NullHandle>;

}  // namespace

bool ForEachProcess(SnapshotScope scope, const std::function<bool(const ProcessEntry&)>& visit) {
    const DWORD flags = scope == SnapshotScope::Everything ? TH32CS_SNAPALL : TH32CS_SNAPPROCESS;
    SnapshotHandle snapshot(CreateToolhelp32Snapshot(flags, 0));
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
