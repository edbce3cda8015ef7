/*
 * Reads the system clock, as local calendar fields or as a microsecond count.
 */
#include "platform/clock.h"

#include <time.h>

#include <chrono>

namespace platform {

LocalTime local_time() noexcept {
    const time_t now = time(nullptr);
    tm parts{};
    // A failed conversion yields LocalTime's defaults, midnight on 1 January 1980.
    if (!localtime_r(&now, &parts)) return {};
    // tm_year 124 becomes 2024, tm_mon 0 becomes 1.
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
            parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}

long long microseconds_now() noexcept {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::microseconds>(now).count();
}

}  // namespace platform
