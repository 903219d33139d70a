// The installer's long-lived state, in one place. The registry access object is
// registry::g_registryAccess; its owner is the start routine and the exit routine.
#pragma once

#include <atomic>
#include <optional>

#include "platform/text.h"
#include "platform/threads.h"

namespace installer {

// The chosen install folder; none until installation starts. Read by the worker thread.
extern std::optional<rt::Text> InstallFolder;

// The uninstall-record worker; null until it is started.
extern rt::ThreadHandle WorkerThreadHandle;

}  // namespace installer
