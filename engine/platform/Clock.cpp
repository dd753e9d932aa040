/*
 * Serves the time through one process-wide clock: GetClock() makes a SystemClock on first use and
 * SetClock() swaps the owner, so references to the old clock last only as long as the returned
 * pointer.
 */
#include "engine/platform/Clock.h"

#include <ctime>

namespace eng {

namespace {
std::unique_ptr<Clock> g_clock;
} // namespace

int64_t SystemClock::nowSeconds() const {
    return static_cast<int64_t>(std::time(nullptr));
}

LocalDate SystemClock::localDate() const {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    LocalDate d;
    d.yearsSince1900 = tm.tm_year;
    d.month = tm.tm_mon;
    d.day = tm.tm_mday;
    d.hour = tm.tm_hour;
    d.minute = tm.tm_min;
    d.second = tm.tm_sec;
    return d;
}

Clock& GetClock() {
    if (!g_clock) g_clock = std::make_unique<SystemClock>();
    return *g_clock;
}

std::unique_ptr<Clock> SetClock(std::unique_ptr<Clock> clock) {
    // Null if no clock was made yet; passing that back to SetClock() restores the system clock.
    std::unique_ptr<Clock> previous = std::move(g_clock);
    g_clock = clock ? std::move(clock) : std::make_unique<SystemClock>();
    return previous;
}

} // namespace eng
