// The player's bomb carpet and the enemy rocket barrage.

#include "SquadFixture.h"

#include "squad/PlaneBombNode.h"
#include "squad/PlaneBombOnce.h"
#include "squad/PlayerItemBomb.h"

#include <cmath>

namespace {
class BombTest : public SquadFixture {};

bool InReach(eng::Vec2 a, eng::Vec2 b, float r) {
    return std::fabs(a.x - b.x) <= r && std::fabs(a.y - b.y) <= r && a.distance(b) < r;
}
} // namespace

TEST_F(BombTest, CarpetOfEighteenBlastsOverTheScreen) {
    StartRange(eng::Vec2(60, 100));
    CPlayerItemBomb* bomb = PeekPlayerItemBomb();
    ASSERT_NE(bomb, nullptr);
    EXPECT_EQ(bomb->getParent(), All());
    EXPECT_EQ(bomb->getZOrder(), 10);
    EXPECT_FALSE(bomb->isVisible());
    bomb->StartShow();
    EXPECT_TRUE(bomb->IsShowing());
    bomb->StartShow(); // ignored while one runs
    // Six waves of three, 0.1 s apart; note where each bomb starts.
    eng::Vec2 start[3][6];
    for (int w = 0; w < 6; ++w) {
        while (bomb->GetWave() == w)
            Frames(1);
        for (int c = 0; c < 3; ++c) {
            start[c][w] = bomb->GetBomb(c, w)->getPosition();
            EXPECT_GE(start[c][w].x, 160 * c);
            EXPECT_LT(start[c][w].x, 160 * c + 160);
            EXPECT_GE(start[c][w].y, 133 * w - 50);
            EXPECT_LT(start[c][w].y, 133 * w + 133 - 50);
            EXPECT_TRUE(bomb->GetBomb(c, w)->isVisible());
        }
    }
    // Enemies put where the blasts will fall: each blast in reach costs 20000.
    const eng::Vec2 light = start[1][2] + eng::Vec2(0, 100);
    const eng::Vec2 heavy = start[2][5] + eng::Vec2(0, 100);
    CEnemyNode* lightEnemy = PutEnemy(2, light);
    CEnemyNode* heavyEnemy = PutEnemy(3, heavy);
    eng::RefPtr<CEnemyNode> keepLight(lightEnemy), keepHeavy(heavyEnemy);
    int heavyBlasts = 0;
    for (int c = 0; c < 3; ++c)
        for (int w = 0; w < 6; ++w)
            heavyBlasts += InReach(start[c][w] + eng::Vec2(0, 100), heavy, 70 + 20);
    ASSERT_GE(heavyBlasts, 1);
    Seconds(1.2f);
    EXPECT_LE(lightEnemy->GetHp(), 0);
    if (heavyBlasts == 1)
        EXPECT_EQ(heavyEnemy->GetHp(), 5000);
    else
        EXPECT_LE(heavyEnemy->GetHp(), 0);
    for (int c = 0; c < 3; ++c)
        for (int w = 0; w < 6; ++w)
            EXPECT_FALSE(bomb->GetBomb(c, w)->isVisible());
    // Five seconds after the start it is idle again and can be fired anew.
    Seconds(3.5f);
    EXPECT_FALSE(bomb->IsShowing());
    EXPECT_FALSE(bomb->isVisible());
    bomb->StartShow();
    EXPECT_TRUE(bomb->IsShowing());
}

TEST_F(BombTest, BarrageHitsTheSquadNearItsMarkersOnce) {
    CPlayerNode* hero = StartRange(eng::Vec2(240, 100));
    CPlaneBombNode* barrage = CPlaneBombNode::GetPlaneBombNode();
    ASSERT_NE(barrage, nullptr);
    eng::RefPtr<CPlaneBombNode> keep(barrage);
    EXPECT_EQ(CPlaneBombNode::GetPlaneBombNode(), barrage); // one at a time
    EXPECT_EQ(barrage->getParent(), GetEnemyControl());
    for (int i = 0; i < 5; ++i) {
        const eng::Vec2 t = barrage->GetTarget(i);
        EXPECT_GE(t.x, 40);
        EXPECT_LT(t.x, 440);
        EXPECT_GE(t.y, 720 - 160 * i);
        EXPECT_LT(t.y, 760 - 160 * i);
    }
    // The hero 80 points beside the first impact (65 + 25 = 90 reaches it), a partner 95 away.
    Squad()->AddNpc(0, barrage->GetTarget(0) + eng::Vec2(0, -95));
    CNpcNode* npc = Squad()->GetNpc(0);
    Squad()->unscheduleAllSelectors(); // hold the formation still
    hero->setPosition(barrage->GetTarget(0) + eng::Vec2(80, 0));
    const int heroHp = hero->GetHp();
    const int npcHp = npc->GetHp();
    // The first rocket: started at 0.3 s, warns 0.6 s, falls 1 s.
    Seconds(1.85f);
    EXPECT_EQ(hero->GetHp(), heroHp);
    Seconds(0.1f);
    EXPECT_EQ(hero->GetHp(), heroHp - 100);
    EXPECT_EQ(npc->GetHp(), npcHp);
    // The shield spares everyone.
    ASSERT_TRUE(All()->AddBuffer(1107));
    hero->setPosition(barrage->GetTarget(1));
    Seconds(0.5f);
    EXPECT_EQ(hero->GetHp(), heroHp - 100);
    // After the last rocket the barrage goes and a new one may start.
    Seconds(2.0f);
    EXPECT_EQ(CPlaneBombNode::PeekPlaneBombNode(), nullptr);
    EXPECT_EQ(barrage->getParent(), nullptr);
    CPlaneBombNode* next = CPlaneBombNode::GetPlaneBombNode();
    EXPECT_NE(next, nullptr);
}

TEST_F(BombTest, LeavingTheBattleTearsDownABarrageInFlight) {
    StartRange();
    ASSERT_NE(CPlaneBombNode::GetPlaneBombNode(), nullptr);
    PeekPlayerItemBomb()->StartShow();
    Seconds(0.5f);
    Director()->reset();
    Frames(1);
    EXPECT_EQ(CPlaneBombNode::PeekPlaneBombNode(), nullptr);
    EXPECT_EQ(PeekPlayerItemBomb(), nullptr);
    EXPECT_EQ(PeekGameAll(), nullptr);
}

TEST_F(BombTest, APlaneRowCallsInABarrageAndSpawnsNothing) {
    StartBattle(9, "arena"); // row 1: a bomb plane, no group
    int guard = 0;
    while (!CPlaneBombNode::PeekPlaneBombNode() && guard++ < 180)
        Frames(1);
    ASSERT_NE(CPlaneBombNode::PeekPlaneBombNode(), nullptr);
    for (const auto& child : GetEnemyControl()->GetEnemyLayer()->getChildren())
        EXPECT_NE(static_cast<CEnemyNode*>(child.get())->GetEnemyAtt().resID, 1002);
}

TEST_F(BombTest, AboutOneKillInTwentyCallsInABarrageNeverTwoAtOnce) {
    StartRange();
    int kills = 0;
    while (!CPlaneBombNode::PeekPlaneBombNode() && kills < 300) {
        CEnemyNode* grunt = PutEnemy(1, eng::Vec2(240, 600));
        grunt->BeAttack(grunt->GetHp());
        Frames(1);
        ++kills;
    }
    EXPECT_LT(kills, 300);
    CPlaneBombNode* barrage = CPlaneBombNode::PeekPlaneBombNode();
    for (int i = 0; i < 60; ++i) {
        CEnemyNode* grunt = PutEnemy(1, eng::Vec2(240, 600));
        grunt->BeAttack(grunt->GetHp());
        Frames(1);
    }
    EXPECT_EQ(CPlaneBombNode::PeekPlaneBombNode(), barrage);
}
