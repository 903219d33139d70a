/*
 * Reads the local clock through GetLocalTime. Each function takes its own reading, so a date-time
 * and milliseconds from separate calls can belong to different seconds.
 */
#include "platform/datetime.h"

#include <windows.h>

namespace rt {

DateTime GetCurrentDateTime() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    DateTime value;
    value.year = now.wYear;
    value.month = now.wMonth;
    value.day = now.wDay;
    value.hour = now.wHour;
    value.minute = now.wMinute;
    value.second = now.wSecond;
    return value;
}

int GetCurrentMilliseconds() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return now.wMilliseconds;
}

}  // namespace rt
