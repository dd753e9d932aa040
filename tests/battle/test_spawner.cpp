#include "BattleFixture.h"

#include "battle/BossNode.h"
#include "engine/anim/Armature.h"
#include "engine/base/Log.h"
#include "engine/scene/SpriteBatchNode.h"
#include "squad/ItemSprite.h"

namespace {
class SpawnerTest : public BattleFixture {
protected:
    // Sum of the star pickups on the field.
    static int StarValue() {
        int value = 0;
        for (auto& c : All()->GetItemSpriteLayer()->getChildren())
            if (auto* item = dynamic_cast<CItemSprite*>(c.get())) {
                if (item->GetKind() == 1101) value += 100;
                if (item->GetKind() == 1102) value += 500;
            }
        return value;
    }
    static CBossNode* Boss() {
        for (CEnemyNode* e : Enemies())
            if (auto* b = dynamic_cast<CBossNode*>(e)) return b;
        return nullptr;
    }
    static void ClearPickups() { All()->GetItemSpriteLayer()->removeAllChildren(true); }
};
} // namespace

TEST_F(SpawnerTest, RowsFireAtTheirTimesAndGroupsSpreadByTheirSpacing) {
    StartBattle(2, "arena");
    // Row times 2, 5, 5: they fire at 2, 5 and 6 s (an interval of 0 becomes 1 s).
    Frames(119);
    EXPECT_TRUE(Enemies().empty());
    Frames(1);
    std::vector<CEnemyNode*> first = Enemies();
    ASSERT_EQ(first.size(), 5u); // a group of 8 spawns five
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(first[i]->GetBornRow().star, eng::Vec2(100.0f, 700.0f + 30.0f * static_cast<float>(i)));
    Frames(179);
    EXPECT_EQ(Enemies().size(), 5u);
    Frames(1);
    std::vector<CEnemyNode*> now = Enemies();
    ASSERT_EQ(now.size(), 8u);
    std::vector<float> xs;
    for (size_t i = 5; i < 8; ++i)
        xs.push_back(now[i]->GetBornRow().star.x);
    EXPECT_EQ(xs, (std::vector<float>{100.0f, 140.0f, 180.0f}));
    Frames(59);
    EXPECT_EQ(Enemies().size(), 8u);
    Frames(1);
    EXPECT_EQ(Enemies().size(), 11u);
    // The schedule is done and no pickup is left: won, with enemies still on the field.
    EXPECT_TRUE(Ui().results.empty());
    Frames(30);
    EXPECT_EQ(Ui().results, std::vector<bool>{true});
    EXPECT_TRUE(All()->IsPause());
    EXPECT_EQ(Enemies().size(), 11u);
}

TEST_F(SpawnerTest, DrawingOrderFollowsHeight) {
    StartBattle(2, "arena");
    Frames(120 + 6);
    for (CEnemyNode* e : Enemies())
        EXPECT_EQ(e->getZOrder(), 1200 - static_cast<int>(e->getPositionY()));
}

TEST_F(SpawnerTest, LevelDifficultyScalesAttackAndLife) {
    StartBattle(7, "arena");
    Frames(60);
    ASSERT_EQ(Enemies().size(), 1u);
    CEnemyNode* e = Enemies()[0];
    EXPECT_EQ(e->GetEnemyAtt().attack, 16); // 11 x 1.5, truncated
    EXPECT_EQ(e->GetEnemyAtt().life, 200);
    EXPECT_EQ(e->GetHpMax(), 200);
}

TEST_F(SpawnerTest, BossHoldsTheScheduleThroughItsPhasesThenTheNextRowFollows) {
    StartBattle(8, "arena");
    Frames(60);
    ASSERT_EQ(Enemies().size(), 1u);
    ASSERT_TRUE(All()->AddBuffer(1106));
    // The sprint speeds the schedule up; the boss row ends it and shows the warning.
    CEnemyControl* spawner = PeekEnemyControl();
    int guard = 0;
    while (!spawner->IsBoss() && guard++ < 200)
        Frames(1);
    EXPECT_FALSE(All()->IsSprint());
    ASSERT_NE(spawner->GetWarning(), nullptr);
    EXPECT_TRUE(spawner->GetWarning()->isVisible());
    EXPECT_FALSE(All()->AddBuffer(1106));
    Frames(179);
    EXPECT_EQ(Boss(), nullptr);
    Frames(1);
    CBossNode* boss = Boss();
    ASSERT_NE(boss, nullptr);
    EXPECT_FALSE(spawner->GetWarning()->isVisible());
    // Nothing more fires while the boss lives; the sprint's end cleared the first row.
    Frames(600);
    EXPECT_EQ(Enemies().size(), 1u);

    // Phase 1: two turrets at the phase's attack.
    EXPECT_EQ(boss->GetTurretCount(), 2);
    EXPECT_FLOAT_EQ(boss->GetRadius(), 100.0f);
    boss->BeAttack(100);
    EXPECT_EQ(boss->GetPhase(), 1);
    EXPECT_EQ(boss->GetHp(), 200);
    EXPECT_EQ(boss->GetHpMax(), 200);
    Frames(1);
    EXPECT_EQ(boss->GetTurretCount(), 1);
    boss->BeAttack(500);
    EXPECT_EQ(boss->GetPhase(), 2);
    Frames(1);
    EXPECT_EQ(boss->GetTurretCount(), 4);
    boss->BeAttack(299);
    EXPECT_EQ(boss->GetHp(), 1);
    boss->BeAttack(1);
    EXPECT_TRUE(boss->IsDeadSet());
    Frames(1);
    EXPECT_EQ(Boss(), nullptr);
    // The reward is the last phase's score.
    EXPECT_EQ(StarValue(), 1500);
    // The next row follows after the boss row's interval (2 s).
    size_t before = Enemies().size();
    Frames(119);
    EXPECT_EQ(Enemies().size(), before);
    Frames(1);
    EXPECT_EQ(Enemies().size(), before + 1);
    EXPECT_FALSE(spawner->IsBoss());
}

TEST_F(SpawnerTest, EndlessModeGetsHarderAfterEveryBoss) {
    StartBattle(0, "arena");
    CEnemyControl* spawner = PeekEnemyControl();
    EXPECT_FLOAT_EQ(spawner->GetAttackBei(), 1.0f);
    Frames(60 + 180);
    CBossNode* boss = Boss();
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->GetHpMax(), 100);
    boss->BeAttack(100);
    Frames(1);
    ASSERT_EQ(Boss(), nullptr);
    EXPECT_FLOAT_EQ(spawner->GetAttackBei(), 3.0f);
    EXPECT_FLOAT_EQ(spawner->GetLifeBei(), 7.0f);
    Frames(60);
    ASSERT_EQ(Enemies().size(), 1u);
    EXPECT_EQ(Enemies()[0]->GetEnemyAtt().attack, 30);
    EXPECT_EQ(Enemies()[0]->GetEnemyAtt().life, 700);
}

TEST_F(SpawnerTest, MissingBossIsSkippedAndALastBossStartsTheWinCheck) {
    eng::ScopedLogCapture log;
    StartBattle(10, "arena");
    Frames(60 + 180);
    EXPECT_TRUE(log.contains("10050"));
    EXPECT_EQ(Boss(), nullptr);
    // The schedule went on: the next row after the missing boss's interval.
    Frames(60);
    EXPECT_EQ(Enemies().size(), 1u);
    Frames(60 + 180);
    CBossNode* boss = Boss();
    ASSERT_NE(boss, nullptr);
    boss->BeAttack(1000);
    Frames(1);
    EXPECT_GT(StarValue(), 0);
    // The win waits for the pickups.
    Frames(60);
    EXPECT_TRUE(Ui().results.empty());
    ClearPickups();
    Frames(30);
    EXPECT_EQ(Ui().results, std::vector<bool>{true});
}

TEST_F(SpawnerTest, EmptyScheduleIsLoggedAndNeverWins) {
    eng::ScopedLogCapture log;
    StartBattle(11, "arena");
    EXPECT_TRUE(log.contains("no schedule rows"));
    EXPECT_FALSE(PeekEnemyControl()->IsStarted());
    Frames(600);
    EXPECT_TRUE(Ui().results.empty());
    EXPECT_FALSE(All()->IsPause());
}

TEST_F(SpawnerTest, TutorialHooksAskTheirStepsInLevelOne) {
    StartBattle(1, "arena");
    g_bTeach = true;
    Frames(60 * 25);
    EXPECT_EQ(Ui().teachAsked, (std::vector<char>{2, 3, 4, 4}));
}
