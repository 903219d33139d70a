// The installer's timed wait that keeps the window responsive.
#pragma once

#include <cstdint>
#include <optional>

namespace installer {

// Waits `duration` units while dispatching every window message that arrives. Units: 0 (or
// omitted) milliseconds, 1 seconds, 2 minutes, 3 hours; any other value is itself the number
// of milliseconds per unit. An omitted duration is 0. A duration of 0 or below ends at once.
// Always true.
bool pumpingDelay(std::optional<std::int32_t> duration = std::nullopt, std::optional<std::int32_t> unit = std::nullopt);

}  // namespace installer
