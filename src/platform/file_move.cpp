/*
 * Moves a file by path with MoveFileExW, replacing an existing target and not returning until the
 * move reaches disk.
 */
#include "platform/file_move.h"

#include <windows.h>

#include "platform/wide.h"

namespace rt {

bool MoveFileReplacing(const Text& from, const Text& to) {
    if (from.empty() || to.empty()) return false;
    return MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
}

}  // namespace rt
