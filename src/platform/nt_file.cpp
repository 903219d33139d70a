/*
 * Opens, lists, inspects and deletes entries by a folder handle plus one name, calling
 * NtCreateFile and NtQueryDirectoryFile from ntdll. OpenEntry is the single way in, and it never
 * follows a final link. RemoveEntryItself and EntryIsLink build on it: they open the entry, then
 * use IsEntryItself (which compares VolumePathOf results) to tell the entry from a target the
 * system reached through a link. Only after that do they read attributes and mark the entry for
 * deletion. A read-only file is deleted through a second handle that clears the bit and restores
 * it if deletion fails.
 */
#include "platform/nt_file_win.h"

#include <winternl.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/final_path_win.h"

namespace rt::win {

namespace {

using CreateFileRoutine = NTSTATUS(NTAPI*)(PHANDLE, ACCESS_MASK, POBJECT_ATTRIBUTES, PIO_STATUS_BLOCK, PLARGE_INTEGER,
                                           ULONG, ULONG, ULONG, ULONG, PVOID, ULONG);
using QueryDirectoryRoutine = NTSTATUS(NTAPI*)(HANDLE, HANDLE, PVOID, PVOID, PIO_STATUS_BLOCK, PVOID, ULONG,
                                               FILE_INFORMATION_CLASS, BOOLEAN, PUNICODE_STRING, BOOLEAN);
using StatusToErrorRoutine = ULONG(NTAPI*)(NTSTATUS);

// Opening relative to a handle and listing into a buffer have no kernel32 form that takes a
// handle and a single name; ntdll is in every process, so they are looked up there.
template <class Routine>
Routine NativeRoutine(const char* name) {
    // The module is looked up once and cached; GetModuleHandleW takes no reference, so nothing is
    // released.
    static const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll ? reinterpret_cast<Routine>(reinterpret_cast<void*>(GetProcAddress(ntdll, name))) : nullptr;
}

constexpr NTSTATUS kNoMoreFiles = static_cast<NTSTATUS>(0x80000006L);

bool IsDotOrDotDot(const std::wstring& name) { return name == L"." || name == L".."; }

}  // namespace

KernelHandle OpenEntry(HANDLE folder, const std::wstring& name, DWORD access, DWORD sharing, bool folderOnly,
                       DWORD* error) {
    // Both routines are resolved once, on the first call; a missing NtCreateFile makes every open
    // fail with ERROR_INVALID_NAME.
    static const auto create = NativeRoutine<CreateFileRoutine>("NtCreateFile");
    static const auto toError = NativeRoutine<StatusToErrorRoutine>("RtlNtStatusToDosError");
    const auto fail = [&](DWORD code) {
        if (error) *error = code;
        return KernelHandle();
    };
    // One component only: a separator, "." or ".." would leave the folder.
    if (!create || !folder || name.empty() || name.size() > 32767 || IsDotOrDotDot(name) ||
        name.find_first_of(L"\\/") != std::wstring::npos)
        return fail(ERROR_INVALID_NAME);
    // The length is in bytes without a terminator; the 32767-character limit above keeps it within
    // a USHORT (32767 × 2 = 65534).
    UNICODE_STRING text;
    text.Buffer = const_cast<PWSTR>(name.c_str());
    text.Length = text.MaximumLength = static_cast<USHORT>(name.size() * sizeof(wchar_t));
    OBJECT_ATTRIBUTES attributes{};
    attributes.Length = sizeof(attributes);
    // With RootDirectory set, the name is resolved inside that folder only.
    attributes.RootDirectory = folder;
    attributes.ObjectName = &text;
    attributes.Attributes = OBJ_CASE_INSENSITIVE;
    IO_STATUS_BLOCK io{};
    HANDLE handle = nullptr;
    // FILE_OPEN_REPARSE_POINT opens a link rather than its target. FILE_SYNCHRONOUS_IO_NONALERT
    // pairs with the SYNCHRONIZE access added below.
    const ULONG options = FILE_OPEN_REPARSE_POINT | FILE_SYNCHRONOUS_IO_NONALERT | FILE_OPEN_FOR_BACKUP_INTENT |
                          (folderOnly ? FILE_DIRECTORY_FILE : 0);
    // FILE_OPEN opens an existing entry only and never creates one.
    const NTSTATUS status = create(&handle, access | SYNCHRONIZE, &attributes, &io, nullptr, 0, sharing, FILE_OPEN,
                                   options, nullptr, 0);
    // A negative NTSTATUS is a failure; ERROR_ACCESS_DENIED stands in when the translator could
    // not be found.
    if (status < 0) return fail(toError ? toError(status) : ERROR_ACCESS_DENIED);
    return KernelHandle(handle);
}

bool ListEntries(HANDLE folder, const std::function<void(const std::wstring&, DWORD)>& visit) {
    static const auto query = NativeRoutine<QueryDirectoryRoutine>("NtQueryDirectoryFile");
    if (!query || !folder) return false;
    // 8192 × 8 = 65536 bytes; LONGLONG elements give the 8-byte alignment the entry records need.
    std::vector<LONGLONG> buffer(8192);  // 64 KiB, aligned for the entries
    const ULONG bytes = static_cast<ULONG>(buffer.size() * sizeof(LONGLONG));
    // The first call restarts the scan from the folder's start; later calls continue where the
    // last batch ended.
    for (BOOLEAN restart = TRUE;; restart = FALSE) {
        IO_STATUS_BLOCK io{};
        const NTSTATUS status = query(folder, nullptr, nullptr, nullptr, &io, buffer.data(), bytes,
                                      FileDirectoryInformation, FALSE, nullptr, restart);
        if (status == kNoMoreFiles) return true;
        // A failure on the first batch means the folder could not be listed. A failure on a later
        // batch ends the walk, with the entries already visited, and counts as listed.
        if (status < 0) return !restart;
        const char* at = reinterpret_cast<const char*>(buffer.data());
        for (;;) {
            const auto* entry = reinterpret_cast<const FILE_DIRECTORY_INFORMATION*>(at);
            // FileName is not NUL-terminated and its length is in bytes.
            const std::wstring name(entry->FileName, entry->FileNameLength / sizeof(wchar_t));
            if (!IsDotOrDotDot(name)) visit(name, entry->FileAttributes);
            // A zero offset marks the last record in this batch.
            if (entry->NextEntryOffset == 0) break;
            at += entry->NextEntryOffset;
        }
    }
}

std::wstring VolumePathOf(HANDLE handle) {
    std::vector<LONGLONG> buffer(128);
    // The first try uses 1024 bytes. A name still too long after four tries gives an empty path.
    for (int tries = 0; tries < 4; ++tries) {
        const DWORD bytes = static_cast<DWORD>(buffer.size() * sizeof(LONGLONG));
        auto* info = reinterpret_cast<FILE_NAME_INFO*>(buffer.data());
        if (GetFileInformationByHandleEx(handle, FileNameInfo, info, bytes))
            return std::wstring(info->FileName, info->FileNameLength / sizeof(wchar_t));
        if (GetLastError() != ERROR_MORE_DATA) return std::wstring();
        // On ERROR_MORE_DATA, FileNameLength reports the full length. For example, 2000 bytes
        // needs 4 + 2000 + 2 = 2006 bytes, which is 251 elements, but doubling to 256 is larger
        // and wins.
        const std::size_t needed = offsetof(FILE_NAME_INFO, FileName) + info->FileNameLength + sizeof(wchar_t);
        buffer.resize(std::max(buffer.size() * 2, needed / sizeof(LONGLONG) + 1));
    }
    return std::wstring();
}

bool IsEntryItself(HANDLE entry, HANDLE folder, const std::wstring& name) {
    const std::wstring entryPath = VolumePathOf(entry), folderPath = VolumePathOf(folder);
    if (entryPath.empty() || folderPath.empty() || name.empty()) return false;
    // A folder that is the volume root ends in '\' already, so no second separator is added.
    const std::wstring expected =
        folderPath.back() == L'\\' ? folderPath + name : folderPath + L"\\" + name;
    return SameFileName(entryPath, expected);
}

bool SameFile(HANDLE a, HANDLE b) {
    // The same volume serial and the same 64-bit file index mean the same file, whatever names or
    // links led to each handle.
    BY_HANDLE_FILE_INFORMATION one{}, other{};
    return GetFileInformationByHandle(a, &one) && GetFileInformationByHandle(b, &other) &&
           one.dwVolumeSerialNumber == other.dwVolumeSerialNumber && one.nFileIndexHigh == other.nFileIndexHigh &&
           one.nFileIndexLow == other.nFileIndexLow;
}

DWORD AttributesOf(HANDLE handle) {
    FILE_ATTRIBUTE_TAG_INFO tag{};
    // The tag query comes first; older ways of asking are the fallback.
    if (GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof(tag))) return tag.FileAttributes;
    BY_HANDLE_FILE_INFORMATION info{};
    return GetFileInformationByHandle(handle, &info) ? info.dwFileAttributes : INVALID_FILE_ATTRIBUTES;
}

bool MarkForDeletion(HANDLE handle) {
    FILE_DISPOSITION_INFO disposition{};
    // The entry disappears only once every handle on it has closed; the handle needs DELETE
    // access.
    disposition.DeleteFile = TRUE;
    return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof(disposition)) != FALSE;
}

bool SetAttributes(HANDLE handle, DWORD attributes) {
    FILE_BASIC_INFO basic{};  // zero times: left as they are
    // Zero times leave them unchanged. Zero attributes would also mean "no change", so clearing
    // every bit is written as FILE_ATTRIBUTE_NORMAL.
    basic.FileAttributes = attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
    return SetFileInformationByHandle(handle, FileBasicInfo, &basic, sizeof(basic)) != FALSE;
}

namespace {

// A second handle on the same file, one that may change its attributes: what the system grants
// for that differs (some refuse attribute-writing access to a read-only file for a user who may
// not write it, yet let a bare handle change its attributes).
KernelHandle AttributeWriter(HANDLE folder, const std::wstring& name, HANDLE file) {
    // Write-and-read access is tried before read-only access. Each open goes by name again, so
    // SameFile must confirm it reached the same file and not one put in its place.
    for (const DWORD access : {static_cast<DWORD>(FILE_WRITE_ATTRIBUTES | FILE_READ_ATTRIBUTES),
                               static_cast<DWORD>(FILE_READ_ATTRIBUTES)}) {
        KernelHandle writer = OpenEntry(folder, name, access, kShareAll, false);
        if (writer.valid() && SameFile(writer.get(), file)) return writer;
    }
    return KernelHandle();
}

}  // namespace

bool RemoveEntryItself(HANDLE folder, const std::wstring& name, bool force) {
    if (name.empty()) return false;
    // DELETE is needed to mark the entry for deletion, and FILE_READ_ATTRIBUTES to read its
    // attributes.
    const KernelHandle file = OpenEntry(folder, name, DELETE | FILE_READ_ATTRIBUTES, kShareAll, false);
    // Not the entry itself: a link the system followed; deleting by this handle would take
    // what it leads to.
    if (!file.valid() || !IsEntryItself(file.get(), folder, name)) return false;
    const DWORD attributes = AttributesOf(file.get());
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    // Because OpenEntry did not follow the link, this handle is on the link, so only the link is
    // removed.
    if (IsReparse(attributes)) return MarkForDeletion(file.get());  // the link itself goes
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return false;
    if (!(attributes & FILE_ATTRIBUTE_READONLY)) return MarkForDeletion(file.get());
    if (!force) return false;
    // Only the read-only bit is cleared; every other attribute is written back unchanged.
    const KernelHandle writer = AttributeWriter(folder, name, file.get());
    if (!writer.valid() || !SetAttributes(writer.get(), attributes & ~FILE_ATTRIBUTE_READONLY)) return false;
    if (MarkForDeletion(file.get())) return true;
    SetAttributes(writer.get(), attributes);  // not deleted after all: read-only again
    return false;
}

std::optional<bool> EntryIsLink(HANDLE folder, const std::wstring& name) {
    const KernelHandle entry = OpenEntry(folder, name, FILE_READ_ATTRIBUTES, kShareAll, false);
    if (!entry.valid()) return std::nullopt;
    // Unreadable attributes count as no reparse point, so the answer then rests on IsEntryItself
    // alone.
    return IsReparse(AttributesOf(entry.get())) || !IsEntryItself(entry.get(), folder, name);
}

}  // namespace rt::win
