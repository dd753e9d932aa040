#include "engine/app/Director.h"
#include "engine/base/Random31.h"
#include "shell/BattleSceneHook.h"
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

// A battle is seeded from two draws of the game stream at its scene's creation,
// applied as its first step starts; a hook that takes the battle over (a recorder)
// leaves both streams to it, and so does a seeding cancelled before that step.
TEST(Seeding, EachBattleIsSeededAtItsFirstStepUnlessTakenOver) {
    struct Hook : IBattleSceneHook {
        bool takes = false;
        int calls = 0;
        bool OnBattleSceneCreated() override {
            ++calls;
            return takes;
        }
    };
    const struct {
        const char* name;
        bool hooked, takes, cancel, reseeded;
    } cases[] = {{"no hook", false, false, false, true},
                 {"a hook that declines", true, false, false, true},
                 {"a hook that takes it", true, true, false, false},
                 {"cancelled", false, false, true, false}};
    eng::Director* d = eng::Director::getInstance();
    IBattleSceneHook* installed = GetBattleSceneHook();
    ReseedBattle(7);
    ReseedBattle(DrawBattleSeed());
    const auto battleGame = Draw(eng::GameRandom());
    const auto battleLooks = Draw(eng::LooksRandom());
    ReseedBattle(7);
    const auto untouched = Draw(eng::GameRandom());
    ReseedBattle(7);
    DrawBattleSeed();
    const auto drawnOn = Draw(eng::GameRandom());
    for (const auto& c : cases) {
        d->reset();
        Hook hook;
        hook.takes = c.takes;
        SetBattleSceneHook(c.hooked ? &hook : nullptr);
        ReseedBattle(7);
        AnnounceBattleScene();
        EXPECT_EQ(hook.calls, c.hooked ? 1 : 0) << c.name;
        if (c.cancel) CancelPlainBattleSeed();
        if (c.takes) ReseedBattle(7); // what the hook would do with the streams
        d->step();
        if (c.reseeded) {
            EXPECT_EQ(Draw(eng::GameRandom()), battleGame) << c.name;
            EXPECT_EQ(Draw(eng::LooksRandom()), battleLooks) << c.name;
        } else {
            EXPECT_EQ(Draw(eng::GameRandom()), c.cancel ? drawnOn : untouched) << c.name;
        }
        d->step(); // the seeding happens once
        EXPECT_NE(Draw(eng::GameRandom()), battleGame) << c.name;
    }
    SetBattleSceneHook(installed);
    d->reset();
}
