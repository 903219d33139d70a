#include "platform/registry_item.h"

namespace rt {

RegistryItem SplitRegistryItem(const Text& item) {
    std::size_t last = Text::npos;
    for (std::size_t at = 0; at < item.size();) {
        const unsigned char byte = static_cast<unsigned char>(item[at]);
        if (IsLeadByte(byte)) {
            at += 2;  // the trail byte may be 0x5C and is no separator
            continue;
        }
        if (byte == '\\') last = at;
        ++at;
    }
    if (last == Text::npos) return {Text(), item};
    return {item.substr(0, last), item.substr(last + 1)};
}

}  // namespace rt
