// Shell links (.lnk files) through the shell-link interface. On the main thread OLE is
// initialised at the first call (EnsureOle); another thread must initialise COM itself.
#pragma once

#include <optional>

#include "platform/text.h"

namespace rt {

// Saves a shell link at `linkPath` (".lnk" appended when the path holds no "." at all) with the
// target `target`, show command 5 (SW_SHOW) and `description`; the arguments and the working
// folder are set only when given. Nothing is saved where a link (a symbolic link, a junction)
// has that name: it would be written through. True when the link file was saved.
bool CreateShellLink(const Text& linkPath, const Text& target, const Text& description,
                     const std::optional<Text>& arguments = std::nullopt,
                     const std::optional<Text>& workingFolder = std::nullopt);

}  // namespace rt
