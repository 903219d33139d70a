/*
 * Adapts the installer's optional-argument delay to the platform's message-pumping wait, with
 * omitted values becoming zero.
 */
#include "installer/delay.h"

#include "platform/delay.h"
#include "platform/delay_logic.h"

namespace installer {

bool pumpingDelay(std::optional<std::int32_t> duration, std::optional<std::int32_t> unit) {
    rt::PumpingWait(rt::DelayDueTime(duration.value_or(0), unit.value_or(0)));
    return true;
}

}  // namespace installer
