// The campaign's choice of the next battle: the goal, or gold when stuck.

#include "autoplay/CampaignPlan.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int kMinute = 3600; // frames

// One battle and the shopping after it, then what the plan picks.
struct Step {
    int level;
    bool won;
    int gold;       // in a minute of play
    bool bought;    // the shopping after it
    bool endlessOpen;
    int next;       // the battle chosen
    bool grinding;  // chosen for gold
};

struct Case {
    const char* name;
    std::vector<Step> steps;
};

// Levels 1..n won at first try, `gold` a minute each.
CCampaignPlan WonUpTo(int n, int gold) {
    CCampaignPlan plan;
    EXPECT_EQ(plan.Next(false, false), 1);
    for (int level = 1; level <= n; ++level) {
        plan.Played(level, true, gold, kMinute);
        EXPECT_EQ(plan.Next(level % 2 == 0, false), level + 1);
    }
    return plan;
}

TEST(CampaignPlan, AStuckPlayerGrindsWhatPaysBestUntilItCanBuyThenTriesAgain) {
    const Case cases[] = {
        {"a loss that buys nothing: the last won level, again until an upgrade, then the retry",
         {{5, false, 300, false, false, 4, true},
          {4, true, 1000, false, false, 4, true},
          {4, false, 900, true, false, 5, false},
          {5, true, 1200, false, false, 6, false}}},
        {"a loss whose gold already buys the next upgrade: the retry at once",
         {{5, false, 600, true, true, 5, false}, {5, false, 600, true, true, 5, false}}},
        {"the endless mode tried once, kept while it pays more a minute, left when it pays less",
         {{5, false, 300, false, true, 0, true},
          {0, false, 3000, false, true, 0, true},
          {0, false, 500, false, true, 4, true},
          {4, true, 1000, true, true, 5, false}}},
        {"closed while the tutorial runs: the level it last won",
         {{5, false, 300, false, false, 4, true}}},
        {"a won replay is no progress: the goal stays",
         {{5, false, 300, false, false, 4, true}, {4, true, 1000, true, false, 5, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCampaignPlan plan = WonUpTo(4, 800);
        ASSERT_EQ(plan.GetGoal(), 5);
        int run = 0;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            SCOPED_TRACE(i);
            plan.Played(s.level, s.won, s.gold, kMinute);
            EXPECT_EQ(plan.Next(s.bought, s.endlessOpen), s.next);
            EXPECT_EQ(plan.IsGrinding(), s.grinding);
            run = s.grinding ? run + 1 : 0;
            EXPECT_EQ(plan.GetGrindRun(), run);
        }
    }
}

TEST(CampaignPlan, CountsTheGoalsAttemptsAndEndsAfterTheLastLevel) {
    CCampaignPlan plan;
    // Nothing won yet leaves nothing to grind on: level 1 again.
    EXPECT_EQ(plan.Next(false, true), 1);
    plan.Played(1, false, 10, kMinute);
    EXPECT_EQ(plan.Next(false, true), 1);
    EXPECT_FALSE(plan.IsGrinding());
    EXPECT_EQ(plan.GetAttempt(), 2);
    plan.Played(1, true, 200, kMinute / 2);
    EXPECT_DOUBLE_EQ(plan.GetRate(1), 400.0);
    EXPECT_LT(plan.GetRate(0), 0.0);
    for (int level = 2; level <= CCampaignPlan::kLastLevel; ++level) {
        EXPECT_EQ(plan.Next(false, true), level);
        EXPECT_EQ(plan.GetAttempt(), 1);
        plan.Played(level, true, 100, kMinute);
    }
    EXPECT_TRUE(plan.IsDone());
}

} // namespace
