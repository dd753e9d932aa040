#pragma once
// A clock that says what the test tells it.

#include "engine/platform/Clock.h"

namespace eng {

class FakeClock : public Clock {
public:
    FakeClock(int64_t seconds, LocalDate date) : m_seconds(seconds), m_date(date) {}
    int64_t nowSeconds() const override { return m_seconds; }
    LocalDate localDate() const override { return m_date; }
    void setSeconds(int64_t s) { m_seconds = s; }
    void setDate(LocalDate d) { m_date = d; }

private:
    int64_t m_seconds;
    LocalDate m_date;
};

} // namespace eng
