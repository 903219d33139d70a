// Starting programs.
#pragma once

#include "platform/text.h"

namespace rt {

// Show modes of RunProgram.
enum ShowMode : int { kShowHidden = 1, kShowNormal = 2 };

// Starts the program (or batch file) at `path` in the current folder. The whole text is the
// program's path (passed as the application name or quoted), so blanks in it cannot start
// another program. With `wait` blocks until the process ends; else waits at most 1000 ms for
// it to become ready for input. False when it cannot be started.
bool RunProgram(const Text& path, bool wait, int showMode = kShowNormal);

}  // namespace rt
