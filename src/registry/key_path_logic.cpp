/*
 * Splits a key path at its last backslash and tests sub-key names, walking bytes so that a lead
 * byte and the byte after it are always stepped over together.
 */
#include "registry/registry_logic.h"

namespace registry {

KeyPathParts SplitAtLastBackslash(const Text& path) {
    std::size_t cut = Text::npos;
    for (std::size_t i = 0; i < path.size();) {
        const unsigned char byte = static_cast<unsigned char>(path[i]);
        // A lead byte in the last position has no second byte and is checked on its own.
        if (rt::IsLeadByte(byte) && i + 1 < path.size()) {
            i += 2;
            continue;
        }
        if (byte == '\\') cut = i;
        ++i;
    }
    if (cut == Text::npos) return {Text(), path};
    return {path.substr(0, cut + 1), path.substr(cut + 1)};
}

bool SubKeyPathEndsWithBackslash(const Text& name) { return name.empty() || rt::EndsWithBackslash(name); }

}  // namespace registry
