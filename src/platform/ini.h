// INI files.
#pragma once

#include "platform/text.h"

namespace rt {

// Writes `value` under `key` in `section` of the INI file at `path` (the platform's
// WritePrivateProfileString): the file, the section and the key are created as needed, an
// existing value is replaced and everything else in the file is kept. False on failure (for
// example a read-only file or a missing folder).
bool WriteIniValue(const Text& path, const Text& section, const Text& key, const Text& value);

}  // namespace rt
