// The payload archives carried in the program's resources.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rt {

enum class Payload {
    Application,  // written as "velcore.zip", extracted into the install folder
    Companion,    // written as "piugins.zip", extracted into its "piugins" sub-folder
};

// Read-only bytes that live as long as the program (a mapped resource); empty when missing.
struct EmbeddedBytes {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
};

// The archive's bytes straight from the program's mapped resource (no copy); empty when the
// program carries no such archive.
EmbeddedBytes GetPayloadArchive(Payload which);

}  // namespace rt
