/*
 * Checks that launching with a fixed seed gives the game and looks generators two different
 * streams, and that launching again replays both exactly.
 */
#include "engine/base/Random31.h"
#include "shell/ZelFunc.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
std::vector<int32_t> Draw(eng::Random31& r) {
    std::vector<int32_t> out;
    for (int i = 0; i < 8; ++i)
        out.push_back(r.next());
    return out;
}
} // namespace

TEST(Seeding, LaunchSeedsBothStreamsFromOneSeedAndNeverAlike) {
    for (uint64_t seed : {0ull, 1ull, 42ull, 1766540000ull}) {
        CZelFunc::SetFixedSeed(seed);
        GetZelFunc()->Init();
        auto game = Draw(eng::GameRandom());
        auto looks = Draw(eng::LooksRandom());
        EXPECT_NE(game, looks) << seed;
        GetZelFunc()->Init();
        EXPECT_EQ(Draw(eng::GameRandom()), game);
        EXPECT_EQ(Draw(eng::LooksRandom()), looks);
    }
    // The fixed seed belongs to the class, so it is cleared to keep later tests from inheriting
    // it.
    CZelFunc::SetFixedSeed(std::nullopt);
}
