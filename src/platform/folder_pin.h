// A folder held open while the installer works in it, so that it can be neither renamed nor
// removed, and so not swapped for a link, by another program meanwhile; and what that hold sees
// of the folder: whether it is a link and where it really is. Everything below a held folder is
// reached from its handle, one name at a time, in the names the folder's listing gives: never
// by a path read again, so no name is lost to a code page, no depth is too deep, and nothing
// opened lies outside the folder held.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/text.h"

namespace rt {

class FolderPin {
public:
    FolderPin();  // holds nothing
    // Holds the existing folder named by `folder`, in whatever spelling: its full path is formed
    // first ("." and ".." resolved, trailing separators, dots and blanks dropped, short names in
    // their long form), then the folder is opened from its parent by its own name, without
    // following a link at its end where the system allows, and held without letting others
    // delete it (so neither rename nor remove it). Holds nothing when the folder is missing, is
    // a root or no folder, or cannot be opened.
    explicit FolderPin(const Text& folder);
    ~FolderPin();
    FolderPin(FolderPin&&) noexcept;
    FolderPin& operator=(FolderPin&&) noexcept;
    FolderPin(const FolderPin&) = delete;
    FolderPin& operator=(const FolderPin&) = delete;

    bool held() const;
    // Whether what was named is a link (a junction, a symbolic link): the entry is a reparse
    // point, or the object held is not the entry of that name in its parent itself (the open
    // went through a link, as some systems do even when told not to follow). False when nothing
    // is held.
    bool linked() const;
    // Where the held folder really is (links, short names resolved; no "\\?\" prefix); empty
    // when nothing is held or the system tells nothing.
    const Text& finalPath() const;
    // The folder's full path as held (the normalised form above); empty when nothing is held.
    const Text& path() const;
    // The length of that path in the system's (UTF-16) characters; 0 when nothing is held.
    std::size_t pathCharacters() const;

    // One entry directly in the folder, as its listing gives it.
    struct Entry {
        std::wstring name;
        bool folder = false;
        bool link = false;  // the listing marks it as a reparse point
    };
    // The entries directly in the held folder, without "." and ".."; empty when none is held.
    std::vector<Entry> entries() const;

    // How an entry of the held folder opens.
    enum class EntryState { Missing, Itself, Link };
    // Missing when it cannot be opened; Link when it is a reparse point or the open led
    // somewhere else (through a link); Itself otherwise.
    EntryState entryState(const std::wstring& name) const;
    EntryState entryState(const Text& name) const;

    // Pins the sub-folder `name` (one component) of the held folder, opened from this folder's
    // handle: held only when it is a folder really there, no link and not reached through one.
    FolderPin child(const std::wstring& name) const;
    FolderPin child(const Text& name) const;

    // Deletes the entry `name` (one component) of the held folder by a handle opened from the
    // folder's own and checked to be that entry itself; with `force` a read-only file too (its
    // read-only bit cleared just before, and set again when the deletion still fails). A link
    // of that name is removed itself where the system can tell it from what it leads to, never
    // followed, else left; a folder is left. True when it is gone.
    bool removeFile(const std::wstring& name, bool force) const;
    bool removeFile(const Text& name, bool force) const;

    // Lets the folder go and removes it, from its parent's handle, when it is empty and still
    // the entry of its name there itself (removing a folder never takes what it holds, nor what
    // a link leads to). True when it was removed.
    bool removeIfEmpty();

    // Lets the folder go.
    void release();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace rt
