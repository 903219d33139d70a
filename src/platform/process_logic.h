// Command lines of started programs (portable parts of process.cpp).
#pragma once

#include "platform/text.h"

namespace rt {

// Whether the path's extension is ".bat" or ".cmd" (any case).
bool IsBatchFilePath(const Text& path);

// The path between double quotes, as the first item of a command line.
Text QuotedForCommandLine(const Text& path);

// The command interpreter's arguments that run the batch file at `path` and end.
Text BatchInterpreterArguments(const Text& path);

}  // namespace rt
