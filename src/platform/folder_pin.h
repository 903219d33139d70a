// A folder held open while the installer works in it, so that it can be neither renamed nor
// removed, and so not swapped for a link, by another program meanwhile; and what that hold sees
// of the folder: whether it is a link and where it really is.
#pragma once

#include <memory>
#include <vector>

#include "platform/text.h"

namespace rt {

class FolderPin {
public:
    FolderPin();  // holds nothing
    // Opens the existing folder without following a link at its end where the system allows,
    // and holds it without letting others delete it (so neither rename nor remove it). Trailing
    // separators of `folder` are ignored. Holds nothing when the folder is missing, is no
    // folder or cannot be opened.
    explicit FolderPin(const Text& folder);
    ~FolderPin();
    FolderPin(FolderPin&&) noexcept;
    FolderPin& operator=(FolderPin&&) noexcept;
    FolderPin(const FolderPin&) = delete;
    FolderPin& operator=(const FolderPin&) = delete;

    bool held() const;
    // Whether what was named is a link (a junction, a symbolic link): the entry itself is a
    // reparse point, or the folder held is not the one of that name in its parent (the open
    // went through a link). False when nothing is held.
    bool linked() const;
    // Where the held folder really is (links, short names resolved; no "\\?\" prefix); empty
    // when nothing is held.
    const Text& finalPath() const;
    // The folder as named, without trailing separators.
    const Text& path() const;

    // One entry directly in the folder, as its listing gives it.
    struct Entry {
        Text name;
        bool folder = false;
        bool link = false;
        bool readOnly = false;
    };
    // The entries directly in the held folder, without "." and ".."; empty when none is held.
    std::vector<Entry> entries() const;

    // Pins the sub-folder `name` (one component) of the held folder: held only when it is a
    // folder really there, no link and not reached through one.
    FolderPin child(const Text& name) const;

    // Deletes the file `name` (one component) directly in the held folder, by a handle whose
    // final path is checked to lie there; with `force` a read-only file too. A link of that
    // name is removed itself, never followed; a folder is left. True when it is gone.
    bool removeFile(const Text& name, bool force) const;

    // Lets the folder go and removes it when it is empty (removing a folder never takes what it
    // holds, nor what a link put in its place meanwhile leads to). True when it was removed.
    bool removeIfEmpty();

    // Lets the folder go.
    void release();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace rt
