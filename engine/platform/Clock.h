#pragma once
// Wall-clock time and the local calendar date, behind an interface so tests can
// pin the day (daily reward) and the second (random seed).

#include <cstdint>
#include <memory>

namespace eng {

// The fields of the C library's broken-down local time that the game reads.
struct LocalDate {
    int yearsSince1900 = 0;
    int month = 0; // 0 = January
    int day = 1;   // day of the month, 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since the epoch.
    virtual int64_t nowSeconds() const = 0;
    virtual LocalDate localDate() const = 0;
};

// The real clock (time() and localtime_r()).
class SystemClock : public Clock {
public:
    int64_t nowSeconds() const override;
    LocalDate localDate() const override;
};

// The clock in use; the system clock unless replaced.
Clock& GetClock();
// Installs a clock (nullptr: back to the system clock); returns the previous one.
std::unique_ptr<Clock> SetClock(std::unique_ptr<Clock> clock);

} // namespace eng
