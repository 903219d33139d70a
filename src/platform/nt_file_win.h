// Files and folders reached through an open folder's handle rather than a path: one name
// component at a time, so what is opened is always an entry of that very folder, however the
// folders above it are named or renamed meanwhile, whatever characters its name holds and
// however deep it lies. Included only by the platform layer's Windows sources.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "platform/scoped_handle_win.h"

namespace rt::win {

// Sharing that keeps nobody from anything: for looking at and deleting entries.
inline constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Whether attributes mark a reparse point (a junction, a symbolic link).
inline bool IsReparse(DWORD attributes) {
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Opens the entry `name` (one component, no separator) of the folder `folder` without following
// a link at its end where the system allows (FILE_OPEN_REPARSE_POINT). `folderOnly` asks for a
// folder. Invalid when it is missing or cannot be opened with that access; `error` (when given)
// receives the system's error code then.
KernelHandle OpenEntry(HANDLE folder, const std::wstring& name, DWORD access, DWORD sharing, bool folderOnly,
                       DWORD* error = nullptr);

// Calls `visit` with each entry's name and attributes, as the folder's listing gives them,
// without "." and "..". False when the folder cannot be listed.
bool ListEntries(HANDLE folder, const std::function<void(const std::wstring& name, DWORD attributes)>& visit);

// The handle's path from the root of its volume ("\dir\file"), as the system tells where the
// open object really is (links on the way resolved); at any length. Empty when it gives none.
std::wstring VolumePathOf(HANDLE handle);

// Whether the object behind `entry` is the entry `name` directly in the folder behind `folder`,
// itself, and not something a link of that name leads to: the system names it as that folder's
// path followed by the name. False when either name cannot be had.
bool IsEntryItself(HANDLE entry, HANDLE folder, const std::wstring& name);

// Whether two handles are open on the same file (same volume, same file index).
bool SameFile(HANDLE a, HANDLE b);

// The object's attributes (FILE_ATTRIBUTE_*), INVALID_FILE_ATTRIBUTES when none can be read.
DWORD AttributesOf(HANDLE handle);

// Marks the open object for deletion when its last handle closes. False when the system
// refuses (read-only, a folder not empty, no delete access).
bool MarkForDeletion(HANDLE handle);

// Sets the object's attributes to exactly `attributes` (FILE_ATTRIBUTE_NORMAL when none).
bool SetAttributes(HANDLE handle, DWORD attributes);

// Deletes the entry `name` (one component) of the folder behind `folder` by a handle opened from
// it and checked to be that entry itself; with `force` a read-only file too (its read-only bit
// cleared just before, and set again when the deletion still fails). A link is removed itself
// where the system can tell it from what it leads to, never followed, else left; a folder is
// left. True when it is gone.
bool RemoveEntryItself(HANDLE folder, const std::wstring& name, bool force);

// Whether the entry `name` of the folder behind `folder` is a link: a reparse point, or opened
// as something other than that entry itself (a link the system followed). Nothing when it is
// missing or cannot be opened.
std::optional<bool> EntryIsLink(HANDLE folder, const std::wstring& name);

}  // namespace rt::win
