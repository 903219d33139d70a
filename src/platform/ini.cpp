/*
 * Writes one value through the platform's private-profile call with every argument widened,
 * refusing an empty path before any call.
 */
#include "platform/ini.h"

#include <windows.h>

#include "platform/wide.h"

namespace rt {

bool WriteIniValue(const Text& path, const Text& section, const Text& key, const Text& value) {
    if (path.empty()) return false;
    return WritePrivateProfileStringW(Wide(section).c_str(), Wide(key).c_str(), Wide(value).c_str(),
                                      Wide(path).c_str()) != FALSE;
}

}  // namespace rt
