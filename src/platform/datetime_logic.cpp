/*
 * Parses and compares local date-times. A date becomes a day count from 1970-01-01 by a proleptic
 * Gregorian formula, the time of day is added in seconds, and DateTimeDifference works from the
 * difference of two such counts. Parsing reads numbers and separators in a fixed order and then
 * range-checks the fields.
 */
#include <cstdint>
#include <cstdlib>

#include "platform/datetime.h"

namespace rt {

namespace {

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // month must be 1 to 12; ParseDateTime checks it first, relying on || evaluating from left to
    // right.
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days from 1970-01-01 to the given civil date (proleptic Gregorian calendar).
std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
    // January and February are counted with the year before, so the leap day falls at the end of a
    // March-based year. Example 2000-03-01: era 5, yearOfEra 0, dayOfYear 0, dayOfEra 0, result 5
    // * 146097 - 719468 = 11017.
    year -= month <= 2;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// Reads a run of decimal digits starting at `at`; false when there is none or it is too long.
bool ReadNumber(const Text& text, std::size_t& at, int& value) {
    std::size_t start = at;
    value = 0;
    // At most five digits are read; a sixth digit makes the check below fail instead of splitting
    // the number.
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - start < 5) {
        value = value * 10 + (text[at] - '0');
        ++at;
    }
    return at > start && !(at < text.size() && text[at] >= '0' && text[at] <= '9');
}

bool Expect(const Text& text, std::size_t& at, const char* allowed) {
    if (at >= text.size()) return false;
    for (const char* c = allowed; *c; ++c) {
        if (text[at] == *c) {
            ++at;
            return true;
        }
    }
    return false;
}

}  // namespace

std::optional<DateTime> ParseDateTime(const Text& text) {
    DateTime value;
    value.hour = value.minute = value.second = 0;
    std::size_t at = 0;
    if (!ReadNumber(text, at, value.year) || !Expect(text, at, "-/") || !ReadNumber(text, at, value.month) ||
        !Expect(text, at, "-/") || !ReadNumber(text, at, value.day))
        return std::nullopt;
    // With the date alone, the time stays 00:00:00.
    if (at < text.size()) {
        if (!Expect(text, at, " ") || !ReadNumber(text, at, value.hour) || !Expect(text, at, ":") ||
            !ReadNumber(text, at, value.minute))
            return std::nullopt;
        if (at < text.size() && (!Expect(text, at, ":") || !ReadNumber(text, at, value.second)))
            return std::nullopt;
        if (at != text.size()) return std::nullopt;
    }
    if (value.year < 100 || value.year > 9999 || value.month < 1 || value.month > 12 || value.day < 1 ||
        value.day > DaysInMonth(value.year, value.month) || value.hour > 23 || value.minute > 59 || value.second > 59)
        return std::nullopt;
    return value;
}

std::int64_t DateTimeSerialSeconds(const DateTime& value) {
    return DaysFromCivil(value.year, value.month, value.day) * 86400 + value.hour * 3600 + value.minute * 60 +
           value.second;
}

std::int32_t DateTimeDifference(const DateTime& later, const DateTime& earlier, DateTimeUnit /*unit*/) {
    // Example: one day and 5 seconds apart gives 86405 seconds; divided by 86400 and multiplied
    // back with the small term added, it truncates to 86405.
    const double days = static_cast<double>(DateTimeSerialSeconds(later) - DateTimeSerialSeconds(earlier)) / 86400.0;
    const double seconds = days * 86400.0 + 5.787037037037037e-6;
    const auto whole = static_cast<std::int64_t>(seconds);  // truncates towards zero
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(whole)));
}

}  // namespace rt
