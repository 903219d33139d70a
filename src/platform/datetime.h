// Local date-times in whole seconds, and the differences between them.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/text.h"

namespace rt {

// A calendar date and a time of day, local time, whole seconds.
struct DateTime {
    int year = 1899;
    int month = 12;
    int day = 30;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// Units of DateTimeDifference (the run time's numbering).
enum DateTimeUnit : int { kUnitSeconds = 8 };

// The current local date-time (whole seconds).
DateTime GetCurrentDateTime();

// The milliseconds (0..999) of a fresh reading of the local clock.
int GetCurrentMilliseconds();

// Reads "YYYY-MM-DD", "YYYY-MM-DD HH:MM" or "YYYY-MM-DD HH:MM:SS" ("/" also separates the date);
// nothing when the text is no valid date-time of the years 100 to 9999.
std::optional<DateTime> ParseDateTime(const Text& text);

// Seconds from the start of 1970-01-01 to `value`, counted on the calendar alone.
std::int64_t DateTimeSerialSeconds(const DateTime& value);

// `later` minus `earlier` in `unit`: the difference in days times 86400, plus 0.5 s expressed
// in days (5.787037037037037e-6, to absorb floating-point loss), truncated towards zero, then
// cut to its low 32 bits read as a signed count. 0 for equal values.
std::int32_t DateTimeDifference(const DateTime& later, const DateTime& earlier, DateTimeUnit unit = kUnitSeconds);

}  // namespace rt
