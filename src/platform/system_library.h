// System DLLs that setup.exe loads at their first call (delay-loaded) rather than at start.
#pragma once

namespace rt {

// Loads the system folder's DLL `name` (e.g. L"wininet.dll") and keeps it loaded until the
// process ends. False when it cannot be loaded; its functions must not be called then (a
// delay-loaded call into a missing DLL would end the program). Safe from any thread.
bool LoadSystemLibrary(const wchar_t* name);

}  // namespace rt
