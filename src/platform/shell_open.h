// Handing files and addresses to the shell.
#pragma once

#include <optional>

#include "platform/text.h"

namespace rt {

// ShellExecute without owner window: `verb` (the file type's default action when omitted) on
// `file` with `parameters` and `folder` (empty when omitted) and the show mode SW_SHOWNORMAL.
// Returns without waiting for what is started; false when the shell reports a failure. On the
// main thread OLE is initialised first (EnsureOle).
bool ShellExecuteFile(const Text& file, const std::optional<Text>& verb = std::nullopt,
                      const Text& parameters = Text(), const Text& folder = Text());

}  // namespace rt
