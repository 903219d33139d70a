#include "installer/program.h"

#include "installer/globals.h"
#include "installer/handlers.h"
#include "platform/runtime.h"
#include "registry/registry_access.h"

namespace installer {

std::optional<rt::Text> InstallFolder;
rt::ThreadHandle WorkerThreadHandle = nullptr;

namespace {
// How long the program's end waits for the uninstall-record worker.
constexpr int kWorkerGraceMs = 5000;
}

int programStart() {
    rt::InitRuntime();
    registry::createRegistryAccess();
    rt::RegisterExitRoutine(cleanUpAtExit);
    startHook();
    LoadInstallerWindow();
    rt::RunMessageLoop();
    return 0;
}

int startHook() { return 0; }

void cleanUpAtExit() {
    // The worker reads InstallFolder: it is released only once the worker has ended.
    if (rt::WaitForThread(WorkerThreadHandle, kWorkerGraceMs)) InstallFolder.reset();
    registry::g_registryAccess->destroy();
    delete registry::g_registryAccess;
    registry::g_registryAccess = nullptr;
}

}  // namespace installer
