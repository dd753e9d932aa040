/*
 * Drives single enemies through a stepped battle and checks how they take damage, die, pay out,
 * walk their legs and cope with bad table rows. Most tests start a level with no schedule, so the
 * field holds just what the test puts there. An enemy comes in through PutEnemy or through a
 * hand-built walk, frames are stepped, and the layers are then searched for survivors, star
 * pickups and freed prisoners. Timings assume 60 frames a second, so a leg's seconds times 60
 * gives the frames to step.
 */
#include "BattleFixture.h"

#include "battle/EffectOnceSprite.h"
#include "battle/EnemyTurret.h"
#include "engine/anim/Armature.h"
#include "engine/base/Log.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "squad/ItemNode.h"
#include "squad/ItemSprite.h"
#include "squad/PlayerNode.h"

namespace {
class EnemyTest : public BattleFixture {
protected:
    // Adds up the reward lying on the field as star pickups, 100 or 500 points by kind; pickups of
    // other kinds add nothing. It reads the whole layer, so stars left from an earlier kill would
    // count too.
    static int StarValue() {
        int value = 0;
        for (auto& c : All()->GetItemSpriteLayer()->getChildren())
            if (auto* item = dynamic_cast<CItemSprite*>(c.get())) {
                if (item->GetKind() == 1101) value += 100;
                if (item->GetKind() == 1102) value += 500;
            }
        return value;
    }
    static int Cages() {
        int n = 0;
        for (auto& c : All()->GetItemLayer()->getChildren())
            if (dynamic_cast<CItemNode*>(c.get())) ++n;
        return n;
    }
    // Looks an enemy up by object id instead of by pointer, because a removed node may already be
    // freed. Callers take the id while the enemy still exists.
    static bool Alive(uint32_t id) {
        for (CEnemyNode* e : Enemies())
            if (e->getObjectId() == id) return true;
        return false;
    }
    // A two-leg walk: start, end 1 at speed s1, end 2 at speed s2.
    static CEnemyNode* Walker(int monster, eng::Vec2 star, eng::Vec2 end1, float s1, eng::Vec2 end2 = {},
                              float s2 = 0) {
        // The row starts zeroed, so a walk given one leg has speed and time 0 for the second. The
        // monster id must have an attribute row, since the lookup below is dereferenced unchecked.
        EnemyBorn row{};
        row.monster = monster;
        row.star = star;
        row.end1 = end1;
        row.speed1 = s1;
        // Time is distance over speed: 100 points at 50 a second gives 2 s, or 120 frames. A speed
        // of 0 gives time 0 and avoids the division.
        row.MoveTime1 = s1 > 0 ? (end1 - star).length() / s1 : 0;
        row.end2 = end2;
        row.speed2 = s2;
        row.MoveTime2 = s2 > 0 ? (end2 - end1).length() / s2 : 0;
        CEnemyNode* e = CEnemyNode::EnemyNode(row, *GetGameData()->GetEnemyAttRow(monster), eng::Vec2(), 0);
        GetEnemyControl()->GetEnemyLayer()->addChild(e);
        return e;
    }
};
} // namespace

TEST_F(EnemyTest, ArmatureByResId) {
    // Zero and negative ids are included because they too must yield a usable name.
    struct Case {
        int res;
        const char* name;
    } cases[] = {{1, "shouqiangguai"},  {3, "chedongzuo"}, {4, "tanke"},     {11, "paotaguai"},
                 {12, "shouqiangguai"}, {0, "paotaguai"},  {-3, "jujiguai"}, {-10, "shouqiangguai"}};
    for (const Case& c : cases)
        EXPECT_STREQ(CEnemyNode::ArmatureName(c.res), c.name) << c.res;
}

TEST_F(EnemyTest, HitShowsTheBarAndTheKillIsGoneNextFrameWithItsReward) {
    StartBattle(11, "arena"); // no schedule: only what the test puts
    CEnemyNode* e = PutEnemy(1, eng::Vec2(200, 600));
    uint32_t id = e->getObjectId();
    EXPECT_FALSE(e->GetHpBack()->isVisible());
    ASSERT_NE(e->GetTurret(), nullptr);
    EXPECT_EQ(e->GetTurret()->GetDamage(), 11);
    e->BeAttack(30);
    EXPECT_TRUE(e->GetHpBack()->isVisible());
    // 30 off a life of 100 leaves 70 percent; the next hit of 80 exceeds what is left, and life
    // stops at 0 instead of going negative.
    EXPECT_FLOAT_EQ(e->GetHpBar()->getPercentage(), 70.0f);
    e->BeAttack(80);
    EXPECT_EQ(e->GetHp(), 0);
    EXPECT_FLOAT_EQ(e->GetHpBar()->getPercentage(), 0.0f);
    e->BeAttack(50); // already dying: ignored
    EXPECT_TRUE(Alive(id));
    // Counted before the frame that removes the enemy, so the one extra effect can be put down to
    // the death.
    size_t effects = All()->GetEffectLayer()->getChildrenCount();
    Frames(1);
    EXPECT_FALSE(Alive(id));
    EXPECT_EQ(All()->GetEffectLayer()->getChildrenCount(), effects + 1);
    EXPECT_EQ(StarValue(), 1500);
}

TEST_F(EnemyTest, RewardByMode) {
    // score 1500: twice in the endless mode, a fifth in level 1, as is elsewhere.
    struct Case {
        int level;
        int value;
    } cases[] = {{0, 3000}, {1, 300}, {2, 1500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        StartBattle(c.level, "arena");
        PutEnemy(2, eng::Vec2(200, 600))->BeAttack(1000);
        Frames(1);
        EXPECT_EQ(StarValue(), c.value);
        // Each case needs its own battle: stars carried over would be added to the next level's
        // sum.
        EndBattle();
    }
}

TEST_F(EnemyTest, OneLegWalkVanishesAtItsEndWithoutReward) {
    StartBattle(11, "arena"); // no schedule: only what the test puts
    CEnemyNode* e = Walker(2, eng::Vec2(100, 700), eng::Vec2(100, 600), 50);
    uint32_t id = e->getObjectId();
    // One frame short of the 2 s leg the enemy must still be above its end; the 120th frame lands
    // it there exactly.
    Frames(119);
    EXPECT_GT(e->getPositionY(), 600.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(e->getPositionY(), 600.0f);
    EXPECT_TRUE(e->IsVanish());
    Frames(2);
    EXPECT_FALSE(Alive(id));
    EXPECT_EQ(StarValue(), 0);
}

TEST_F(EnemyTest, TwoLegsThenBelowTheFieldFreesACagesPrisoner) {
    StartBattle(11, "arena"); // no schedule: only what the test puts
    // The first leg is 50 points at 50 a second, 60 frames; the second is 790 points at 395 a
    // second, 120 frames, ending below the field at y -140.
    CEnemyNode* cage = Walker(3, eng::Vec2(100, 700), eng::Vec2(100, 650), 50, eng::Vec2(100, -140), 395);
    Frames(60);
    EXPECT_EQ(cage->GetLeg(), 1);
    Frames(120);
    EXPECT_TRUE(cage->IsVanish());
    Frames(2);
    EXPECT_TRUE(Enemies().empty());
    EXPECT_EQ(Cages(), 1);
    EXPECT_EQ(StarValue(), 0);
}

TEST_F(EnemyTest, ASprintSlidesAWalkingEnemyDown) {
    StartBattle(11, "arena"); // no schedule: only what the test puts
    CEnemyNode* e = Walker(2, eng::Vec2(100, 700), eng::Vec2(100, 600), 50);
    g_fMapMoveSpeed = 200.0f;
    e->ChangeSpeed(200.0f);
    // The walk covers 100 points and the slide 300 over the same 2 s, so the enemy ends at 700 -
    // 400 = 300.
    Frames(120); // a 2 s leg slides 150 points a second more
    EXPECT_NEAR(e->getPositionY(), 300.0f, 0.01f);
}

TEST_F(EnemyTest, BomberSteersTowardTheHero) {
    StartBattle(11, "arena"); // no schedule: only what the test puts
    GetPlayerNode()->setPosition(240.0f, 100.0f);
    CEnemyNode* bomber = Walker(4, eng::Vec2(40, 700), eng::Vec2(40, -140), 100);
    eng::Vec2 start = bomber->getPosition();
    // One step of (50, -50) at 100 points a second.
    Frames(static_cast<int>(std::ceil(std::sqrt(5000.0) / 100.0 * 60.0)));
    EXPECT_NEAR(bomber->getPositionX(), start.x + 50.0f, 2.0f);
    EXPECT_NEAR(bomber->getPositionY(), start.y - 50.0f, 2.0f);
}

TEST_F(EnemyTest, HostileRowsAreSafe) {
    eng::ScopedLogCapture log;
    StartBattle(11, "arena"); // no schedule: only what the test puts
    CEnemyNode* unarmed1 = PutEnemy(6, eng::Vec2(100, 600));
    CEnemyNode* unarmed2 = PutEnemy(6, eng::Vec2(150, 600));
    EXPECT_EQ(unarmed1->GetTurret(), nullptr);
    EXPECT_EQ(unarmed2->GetTurret(), nullptr);
    // Two enemies of the same unarmed kind must leave one log line between them, not one each.
    int unarmedLines = 0;
    for (auto& [level, line] : log.lines())
        if (line.find("turretid 0") != std::string::npos) ++unarmedLines;
    EXPECT_EQ(unarmedLines, 1);

    CEnemyNode* odd = PutEnemy(7, eng::Vec2(200, 600));
    EXPECT_EQ(odd->GetTurret(), nullptr); // turretid 999: no such row
    ASSERT_NE(odd->GetArmature(), nullptr);
    EXPECT_EQ(odd->GetArmature()->getArmatureName(), "jujiguai");

    // An obstacle without a frame keeps its hit test.
    CEnemyNode* bare = PutEnemy(8, eng::Vec2(300, 600));
    EXPECT_EQ(bare->GetObstacle(), nullptr);
    EXPECT_TRUE(log.contains("1199"));
    All()->PlayerAttackRange(eng::Vec2(300, 600), 5.0f, 40);
    EXPECT_EQ(bare->GetHp(), 60);

    // A leg without speed ends at once instead of dividing by zero.
    CEnemyNode* still = Walker(2, eng::Vec2(400, 600), eng::Vec2(400, 500), 0);
    uint32_t stillId = still->getObjectId();
    EXPECT_TRUE(still->IsVanish());
    Frames(2);
    EXPECT_FALSE(Alive(stillId));
}
