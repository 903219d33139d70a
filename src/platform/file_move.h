// Moving files.
#pragma once

#include "platform/text.h"

namespace rt {

// Renames the file `from` to `to` on the same volume, replacing a file already at `to`.
// False when either path is empty or the move fails (then both files stay as they were).
bool MoveFileReplacing(const Text& from, const Text& to);

}  // namespace rt
