// Every shipped level, 0 (endless) to 32, played headless through the game's own
// battle interface from a record whose tutorial is done: the schedule runs, the
// squad fires, and nothing stops the battle for a bounded stretch of play. Under the
// sanitizer build this is the run that finds memory faults in any level's data.

#include "BattleFixture.h"

#include "squad/PlayerNode.h"

#include <algorithm>

namespace {

class EveryLevel : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        SetBattleUi(nullptr); // the scene installs the game's own interface
        CPlayerGunNode::SetHoldFire(false);
        CSaveData* record = Record();
        record->cTeachStep = 27; // past the tutorial's last step
        record->cTeachOther = 1; // the first-aid tip seen
        record->SaveData();
    }
};

// 12 s of game time: every level's first rows, its first kills and pickups. Long
// enough to load and play each level's data; short enough for the sanitizer build.
constexpr int kFrames = 720;

TEST_F(EveryLevel, PlaysItsScheduleWithoutStopping) {
    for (int level = 0; level <= 32; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        CGameScene* scene = StartBattle(level);
        ASSERT_NE(scene, nullptr);
        CPlayerNode* hero = PeekPlayerNode();
        ASSERT_NE(hero, nullptr);
        hero->SetKeepAlive(true);
        CEnemyControl* spawner = PeekEnemyControl();
        ASSERT_NE(spawner, nullptr);
        ASSERT_TRUE(spawner->IsStarted());
        size_t mostEnemies = 0;
        for (int i = 0; i < kFrames; ++i) {
            Director()->step();
            if (i % 30 == 0)
                mostEnemies = std::max(mostEnemies, spawner->GetEnemyLayer()->getChildrenCount());
        }
        EXPECT_EQ(CGameScene::GetRunning(), scene);
        EXPECT_FALSE(All()->IsPause()) << "something paused the battle";
        EXPECT_GT(spawner->GetRowIndex(), 1);
        EXPECT_GT(mostEnemies, 0u) << "nothing came on the field";
        EndBattle(); // the pictures stay cached for the next level
    }
}

} // namespace
