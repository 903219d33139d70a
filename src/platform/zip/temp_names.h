// The names under which the extractor writes an entry before it takes its own name: a dot-name
// in the entry's folder, the prefix followed by the writer's process id and a running number
// (".zip-part-1234-7"). A killed extraction leaves such files behind. Portable.
#pragma once

#include <string>

namespace zip {

inline constexpr char kTempNamePrefix[] = ".zip-part-";

// Whether a file name (without folder) is one of those temporary names: the prefix, decimal
// digits, "-", decimal digits, and nothing else.
bool IsExtractorTempName(const std::string& name);

}  // namespace zip
