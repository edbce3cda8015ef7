#pragma once
// The host's clock as the programs see it: the local date and time.
namespace platform {

struct LocalTime {
    int year = 1980;  // four digits
    int month = 1;    // 1..12
    int day = 1;      // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// Now, in the host's time zone.
LocalTime local_time() noexcept;

// Microseconds since the host's epoch: a seed that differs from one moment to
// the next.
long long microseconds_now() noexcept;

}  // namespace platform
