// The rate limiters under a flood of keys the client makes up: each call stays
// cheap and the memory bounded, and a device that spends its budget stays
// limited however many other ids pass meanwhile.

#include "RateLimiter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Clock = rank::RateLimiter::Clock;

TEST(RateLimiter, TwoHundredThousandIdsStayBoundedAndStillLimit) {
    rank::RateLimiter lim(3, 1 << 16);
    auto t = Clock::now();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(lim.Allow("greedy", t));
    for (int i = 0; i < 200000; ++i) {
        auto now = t + std::chrono::microseconds(i);
        ASSERT_TRUE(lim.Allow("id" + std::to_string(i), now)) << i;
        // The greedy device keeps asking among them: it is the most recent, never dropped.
        if (i % 1000 == 0) {
            ASSERT_FALSE(lim.Allow("greedy", now)) << i;
        }
    }
    EXPECT_LE(lim.Keys(), lim.MaxKeys());
    EXPECT_GE(lim.Keys(), lim.MaxKeys() * 9 / 10);
    EXPECT_GT(lim.Dropped(), 0u);
    // A minute on, everything has refilled: old keys are forgotten as new ones come.
    auto later = t + std::chrono::seconds(61);
    for (int i = 0; i < 100; ++i)
        EXPECT_TRUE(lim.Allow("late" + std::to_string(i), later));
    EXPECT_TRUE(lim.Allow("greedy", later));
    size_t dropped = lim.Dropped();
    for (int i = 0; i < 1000; ++i)
        lim.Allow("later" + std::to_string(i), later);
    EXPECT_EQ(lim.Dropped(), dropped) << "refilled buckets go first, at no cost to anyone";
}

TEST(RateLimiter, KeysAreBytesNotText) {
    rank::RateLimiter lim(1);
    auto t = Clock::now();
    EXPECT_TRUE(lim.Allow(std::string_view("a\0b", 3), t));
    EXPECT_TRUE(lim.Allow(std::string_view("a\0c", 3), t));
    EXPECT_TRUE(lim.Allow("a", t));
    EXPECT_FALSE(lim.Allow(std::string_view("a\0b", 3), t));
}

} // namespace
