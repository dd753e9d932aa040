#include "BattleFixture.h"

#include "battle/BossNode.h"
#include "battle/EnemyBulletSprite.h"
#include "battle/EnemyTurret.h"
#include "engine/anim/Armature.h"
#include "engine/base/Log.h"
#include "engine/base/Random31.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/SpriteBatchNode.h"
#include "squad/NpcControl.h"
#include "squad/NpcNode.h"
#include "squad/PlayerBulletSprite.h"
#include "squad/PlayerNode.h"

#include <cmath>
#include <iterator>
#include <vector>

namespace {
class CombatTest : public BattleFixture {
protected:
    static CPlayerNode* Hero() { return PeekPlayerNode(); }
    static MonBullet Part(int damage, int wide = 0, int high = 0) {
        MonBullet b{};
        b.Pic = 1;
        b.MoveSpeed = 0;
        b.DeadTime = 100.0f;
        b.Wide = wide;
        b.High = high;
        b.damage = damage;
        return b;
    }
    static CBossNode* PutBoss(eng::Vec2 at) {
        EnemyBorn row{};
        row.monster = 10001;
        row.star = at;
        row.end1 = at;
        row.end2 = at;
        CBossNode* boss = CBossNode::BossNode(row, *GetGameData()->GetBossRow(10001));
        GetEnemyControl()->GetEnemyLayer()->addChild(boss);
        return boss;
    }
};
} // namespace

TEST_F(CombatTest, ReachIsAStrictCircleAndRectanglesIncludeTheirEdges) {
    struct Case {
        eng::Vec2 a, b;
        float r;
        bool in;
    } cases[] = {
        {{0, 0}, {10, 0}, 10.5f, true},      {{0, 0}, {10, 0}, 10.0f, false},
        {{0, 0}, {0, 0}, 0.0f, false},       {{100, 124.9f}, {100, 100}, 25, true},
        {{100, 125}, {100, 100}, 25, false}, {{7, 7}, {0, 0}, 9.9f, true},
        {{7, 7}, {0, 0}, 9.8f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CGameAll::IsInReach(c.a, c.b, c.r), c.in) << c.a.x << "," << c.a.y << " r " << c.r;
    EXPECT_TRUE(CGameAll::RectContains(77.5f, 67.5f, 45, 65, {122.5f, 132.5f}));
    EXPECT_FALSE(CGameAll::RectContains(77.5f, 67.5f, 45, 65, {123, 100}));
}

TEST_F(CombatTest, EnemyBulletsHitTheHeroByCircleOrBoxAndAreSpentAtOnce) {
    StartBattle(11, "arena"); // no schedule: only what the test puts
    CPlayerNode* hero = Hero();
    ASSERT_NE(hero, nullptr);
    ASSERT_FLOAT_EQ(hero->GetRadius(), 25.0f);
    struct Case {
        eng::Vec2 hero;
        int wide, high;
        bool hit;
    } cases[] = {{{100, 124.9f}, 0, 0, true},
                 {{100, 125}, 0, 0, false},
                 {{122, 132}, 20, 40, true},
                 {{123, 100}, 20, 40, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hero.x);
        hero->setPosition(c.hero);
        int hp = hero->GetHp();
        CEnemyBulletSprite* b =
            CEnemyBulletSprite::EnemyBulletSprite(Part(7, c.wide, c.high), 0, {100, 100}, 0);
        ASSERT_NE(b, nullptr);
        All()->EnemyBulletAttack();
        EXPECT_EQ(b->IsSpent(), c.hit);
        EXPECT_EQ(hero->GetHp(), c.hit ? hp - 7 : hp);
        // A spent bullet hits nothing in a later pass, even before it has left.
        All()->EnemyBulletAttack();
        EXPECT_EQ(hero->GetHp(), c.hit ? hp - 7 : hp);
        All()->GetEnemyBulletLayer()->removeAllChildren(true);
    }
}

TEST_F(CombatTest, AtTimeScaleFourAHitBulletHurtsOnce) {
    StartBattle(11, "arena"); // no schedule: only what the test puts
    CPlayerNode* hero = Hero();
    hero->setPosition(300, 300);
    int hp = hero->GetHp();
    Director()->getScheduler().setTimeScale(4.0f);
    CEnemyBulletSprite::EnemyBulletSprite(Part(9), 0, {300, 300}, 0);
    Frames(6);
    EXPECT_EQ(hero->GetHp(), hp - 9);
    EXPECT_EQ(All()->GetEnemyBulletLayer()->getChildrenCount(), 0u);
}

TEST_F(CombatTest, FirstEnemyInLayerOrderTakesTheBulletAndNothingAboveTheScreen) {
    StartBattle(11, "arena"); // no schedule: only what the test puts
    CEnemyNode* a = PutEnemy(2, {200, 500});
    CEnemyNode* b = PutEnemy(2, {205, 500});
    EXPECT_TRUE(All()->EnemyBeAttack({202, 500}, 10, 30));
    EXPECT_EQ(a->GetHp() + b->GetHp(), 170);
    // Layer order: by z (the height order) then arrival, whichever came first is hit.
    EXPECT_EQ(a->GetHp(), 70);
    CEnemyNode* high = PutEnemy(2, {100, 790});
    EXPECT_FALSE(All()->EnemyBeAttack({100, 801}, 30, 30));
    EXPECT_EQ(high->GetHp(), 100);
    EXPECT_FALSE(All()->EnemyBeAttack({400, 100}, 10, 30));
}

TEST_F(CombatTest, RammingKillsEnemiesButNotABoss) {
    StartBattle(11, "arena"); // no schedule: only what the test puts
    CPlayerNode* hero = Hero();
    hero->setPosition(240, 300);
    int max = hero->GetHpMax();
    CEnemyNode* grunt = PutEnemy(2, {250, 300});
    All()->PlayerImpactEnemy();
    EXPECT_EQ(grunt->GetHp(), 0);
    EXPECT_EQ(hero->GetHp(), max - static_cast<int>(max * 0.3f));
    Frames(1);
    CBossNode* boss = PutBoss({240, 320});
    int hp = hero->GetHp();
    All()->PlayerImpactEnemy();
    EXPECT_EQ(boss->GetHp(), 100);
    EXPECT_EQ(hero->GetHp(), hp - static_cast<int>(max * 0.3f));
}

TEST_F(CombatTest, SprintRamsWithinReachAndCostsNothing) {
    StartBattle(11, "arena"); // no schedule: only what the test puts
    CPlayerNode* hero = Hero();
    hero->setPosition(240, 300);
    int hp = hero->GetHp();
    ASSERT_TRUE(All()->AddBuffer(1106));
    CEnemyNode* near = PutEnemy(2, {240, 460});
    CEnemyNode* far = PutEnemy(2, {240, 480});
    All()->PlayerImpactEnemy();
    EXPECT_EQ(near->GetHp(), 0);
    EXPECT_EQ(far->GetHp(), 100);
    EXPECT_EQ(hero->GetHp(), hp);
}

TEST_F(CombatTest, AreaDamageRectangleCircleAndById) {
    StartBattle(11, "arena"); // no schedule: only what the test puts
    CEnemyNode* a = PutEnemy(2, {100, 400});
    CEnemyNode* b = PutEnemy(2, {150, 400});
    CBossNode* boss = PutBoss({300, 400});
    All()->PlayerAttackRange(eng::Vec2(110, 400), 15.0f, 10); // reach 35: a at 10, b at 40
    EXPECT_EQ(a->GetHp(), 90);
    EXPECT_EQ(b->GetHp(), 100);
    All()->PlayerAttackRange(eng::Vec2(300, 480), 1.0f, 10); // a boss's reach is 100
    EXPECT_EQ(boss->GetHp(), 90);
    size_t effects = All()->GetEffectLayer()->getChildrenCount();
    // The rectangle grows by each enemy's radius (20).
    All()->PlayerAttackRange(eng::Rect(0, 0, 130, 381), 5); // x to 150 and y to 401, edges in
    EXPECT_EQ(a->GetHp(), 85);
    EXPECT_EQ(b->GetHp(), 95);
    EXPECT_EQ(All()->GetEffectLayer()->getChildrenCount(), effects + 2);
    All()->PlayerAttackRange(eng::Rect(0, 0, 129, 381), 5);
    EXPECT_EQ(a->GetHp(), 80);
    EXPECT_EQ(b->GetHp(), 95);
    All()->AttackEnemyById(boss->getObjectId(), 40);
    EXPECT_EQ(boss->GetHp(), 50);
    All()->ClearAllEnemy();
    EXPECT_EQ(a->GetHp(), 0);
    EXPECT_EQ(b->GetHp(), 0);
    EXPECT_EQ(boss->GetHp(), 50);
}

TEST_F(CombatTest, TargetSearch) {
    StartBattle(11, "arena"); // no schedule: only what the test puts
    eng::Vec2 hero(240, 100);
    EXPECT_EQ(All()->FineNearest(hero, true), 0u);
    CEnemyNode* below = PutEnemy(2, {240, 90});
    CEnemyNode* near = PutEnemy(2, {260, 300});
    CEnemyNode* far = PutEnemy(2, {240, 700});
    PutEnemy(2, {600, 120}); // off screen
    EXPECT_EQ(All()->FineNearest(hero, false), below->getObjectId());
    EXPECT_EQ(All()->FineNearest(hero, true), near->getObjectId());
    EXPECT_EQ(All()->FineEnemyHave(far->getObjectId(), hero, true), eng::Vec2(240, 700));
    EXPECT_EQ(All()->FineEnemyHave(below->getObjectId(), hero, true), eng::Vec2());
    EXPECT_EQ(All()->FineEnemyHave(12345678u, hero, false), eng::Vec2());
    // 1000 or more away is never chosen.
    EXPECT_EQ(All()->FineNearest(eng::Vec2(240, 2000), false), 0u);
}

TEST_F(CombatTest, BombBlastSparesPartnersBehindAnInvulnerableHero) {
    StartBattle(11, "arena"); // no schedule: only what the test puts
    CPlayerNode* hero = Hero();
    CNpcControl* squad = PeekNpcControl();
    ASSERT_NE(squad, nullptr);
    squad->AddNpc(0, {200, 100});
    squad->AddNpc(1, {280, 100});
    ASSERT_EQ(squad->GetNpcCount(), 2);
    hero->setPosition(240, 100);
    squad->GetNpc(0)->setPosition(200, 100);
    squad->GetNpc(1)->setPosition(280, 100);
    int hp0 = squad->GetNpc(0)->GetHp(), hp1 = squad->GetNpc(1)->GetHp();
    // The hero out of reach: both partners are hit.
    hero->setPosition(240, 500);
    All()->EnemyAttackRange({240, 100}, 60, 10);
    EXPECT_EQ(squad->GetNpc(0)->GetHp(), hp0 - 10);
    EXPECT_EQ(squad->GetNpc(1)->GetHp(), hp1 - 10);
    // A hero in reach who takes no damage (fallen here) spares them.
    hero->setPosition(240, 100);
    hero->BeAttack(hero->GetHp());
    ASSERT_TRUE(hero->IsDead());
    All()->PauseGame(false);
    All()->EnemyAttackRange({240, 100}, 60, 10);
    EXPECT_EQ(squad->GetNpc(0)->GetHp(), hp0 - 10);
    All()->PauseGame(true);
    hero->setPosition(240, 500);
    All()->EnemyAttackRange({240, 100}, 60, 10);
    EXPECT_EQ(squad->GetNpc(1)->GetHp(), hp1 - 10);
}

TEST_F(CombatTest, OddBossRowsAreSafe) {
    eng::ScopedLogCapture log;
    StartBattle(11, "arena"); // no schedule: only what the test puts
    EnemyBorn row{};
    row.star = row.end1 = row.end2 = eng::Vec2(240, 650);
    // resID outside 1..7: the plain boss armature, with a warning.
    row.monster = 10003;
    CBossNode* odd = CBossNode::BossNode(row, *GetGameData()->GetBossRow(10003));
    GetEnemyControl()->GetEnemyLayer()->addChild(odd);
    EXPECT_EQ(odd->GetArmature()->getArmatureName(), "boss");
    EXPECT_TRUE(log.contains("resID 9"));
    // No phase with life: the bar shows 0 (not 0/0), the first hit kills, and the
    // reward reads phase 0.
    row.monster = 10004;
    CBossNode* empty = CBossNode::BossNode(row, *GetGameData()->GetBossRow(10004));
    GetEnemyControl()->GetEnemyLayer()->addChild(empty);
    EXPECT_EQ(empty->GetBossAtt().PhaseAmount, 0);
    EXPECT_FLOAT_EQ(empty->GetHpBar()->getPercentage(), 0.0f);
    empty->BeAttack(1);
    EXPECT_TRUE(empty->IsDeadSet());
    Frames(1);
    EXPECT_EQ(Enemies().size(), 1u);
    EXPECT_EQ(All()->GetItemSpriteLayer()->getChildrenCount(), 1u); // the least drop, one star
}

// The pass looks only at bullets near the squad's box, tried four at a time against a
// box widened by the largest reach; whatever it skips must be out of every member's
// reach, by circle or box, so the plain rule is the oracle. Rounds: the squad together,
// a partner beyond any box (every member tries every bullet), the bullets' layer moved
// and scaled, and a rain of a thousand and one bullets over the squad, some already spent.
TEST_F(CombatTest, EnemyBulletsHitEveryMemberTheyReachAndNoOther) {
    StartBattle(11, "arena"); // no schedule: only what the test puts
    CPlayerNode* hero = Hero();
    CNpcControl* squad = PeekNpcControl();
    ASSERT_NE(squad, nullptr);
    for (int i = 0; i < 3; ++i)
        squad->AddNpc(i, {240, 100});
    ASSERT_EQ(squad->GetNpcCount(), 3);
    eng::Node* layer = All()->GetEnemyBulletLayer();
    const eng::Vec2 at[4] = {{240, 100}, {150, 60}, {330, 60}, {240, 20}};
    struct Round {
        const char* name;
        float farX;
        eng::Vec2 layerAt;
        float layerScale;
        int rain;
    } rounds[] = {
        {"together", 330.0f, {0, 0}, 1.0f, 0},
        {"a partner far away", 2.0e5f, {0, 0}, 1.0f, 0},
        {"layer moved and scaled", 330.0f, {7.5f, -3.25f}, 1.25f, 0},
        {"a rain", 330.0f, {0, 0}, 1.0f, 1001},
    };
    for (const Round& round : rounds) {
        SCOPED_TRACE(round.name);
        layer->setPosition(round.layerAt);
        layer->setScale(round.layerScale);
        const eng::Affine world = layer->nodeToWorldTransform();
        const eng::Affine local = world.inverted();
        std::vector<eng::Node*> members = {hero};
        for (int i = 0; i < 3; ++i)
            members.push_back(squad->GetNpc(i));
        std::vector<float> radius = {hero->GetRadius()};
        for (int i = 0; i < 3; ++i)
            radius.push_back(squad->GetNpc(i)->GetRadius());
        for (int m = 0; m < 4; ++m)
            members[m]->setPosition(m == 2 ? eng::Vec2(round.farX, 60) : at[m]);
        // Round bullets just inside and outside each radius, box bullets on either side of
        // each reach edge, and a field of far ones (placed in the layer's coordinates).
        struct Shot {
            eng::Vec2 p; // in the layer
            int w, h;
            CEnemyBulletSprite* b;
            bool spentBefore;
        };
        std::vector<Shot> shots;
        auto put = [&](eng::Vec2 worldAt, int w, int h) { shots.push_back({local.apply(worldAt), w, h, nullptr, false}); };
        for (int m = 0; m < 4; ++m) {
            const eng::Vec2 c = members[m]->getPosition();
            const float r = radius[m];
            for (float k : {0.999f, 1.001f}) {
                for (int d = 0; d < 8; ++d) {
                    const float a = 0.785398f * static_cast<float>(d);
                    put(c + eng::Vec2(std::cos(a), std::sin(a)) * (r * k), 0, 0);
                }
                // Wide boxes reach far past the largest radius.
                const float hw = (r + 120) * 0.5f * k, hh = (r + 160) * 0.5f * k;
                for (eng::Vec2 off : {eng::Vec2(hw, 0), eng::Vec2(-hw, 0), eng::Vec2(0, hh), eng::Vec2(0, -hh),
                                      eng::Vec2(hw, hh)})
                    put(c + off, 120, 160);
            }
        }
        for (int i = 0; i < 40; ++i)
            put({12.0f * static_cast<float>(i), 500.0f + static_cast<float>(i % 5)}, i % 2 ? 20 : 0, i % 2 ? 40 : 0);
        eng::Random31 place(3);
        for (int i = 0; i < round.rain; ++i)
            put({100.0f + static_cast<float>(place.modulo(28000)) / 100.0f,
                 static_cast<float>(place.modulo(16000)) / 100.0f},
                i % 4 == 3 ? 8 : 0, i % 4 == 3 ? 16 : 0);
        for (size_t i = 0; i < shots.size(); ++i) {
            Shot& s = shots[i];
            s.b = CEnemyBulletSprite::EnemyBulletSprite(Part(1, s.w, s.h), 0, s.p, 0);
            ASSERT_NE(s.b, nullptr);
            // Every seventh of the rain hit in an earlier pass: it reaches no one now.
            s.spentBefore = round.rain && i % 7 == 0;
            if (s.spentBefore) s.b->AttackTo();
        }
        std::vector<int> hp = {hero->GetHp()};
        for (int i = 0; i < 3; ++i)
            hp.push_back(squad->GetNpc(i)->GetHp());
        All()->EnemyBulletAttack();
        int hits = 0;
        for (const Shot& s : shots) {
            bool hit = false;
            const eng::Vec2 b = world.apply(s.p);
            for (int m = 0; m < 4 && !s.spentBefore; ++m) {
                const eng::Vec2 p = members[m]->getPosition();
                const float r = radius[m];
                const bool in = s.w ? CGameAll::RectContains(b.x - (r + s.w) * 0.5f, b.y - (r + s.h) * 0.5f,
                                                             r + s.w, r + s.h, p)
                                    : CGameAll::IsInReach(p, b, r);
                if (in) {
                    --hp[m];
                    hit = true;
                }
            }
            EXPECT_EQ(s.b->IsSpent(), hit || s.spentBefore) << b.x << "," << b.y << " " << s.w;
            hits += hit;
        }
        EXPECT_GT(hits, 40);
        EXPECT_EQ(hero->GetHp(), hp[0]);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(squad->GetNpc(i)->GetHp(), hp[i + 1]) << "partner " << i;
        layer->removeAllChildren(true);
    }
}

// Many bullets and enemies go through cells; the hit must still be the first enemy in
// layer order within reach, at cell edges, off the screen's sides and after a splash.
TEST_F(CombatTest, PlayerBulletsHitTheFirstEnemyInReachAnywhere) {
    StartBattle(11, "arena"); // no schedule: only what the test puts
    const eng::Vec2 spots[] = {{55, 75},   {62, 85},   {118, 160}, {125, 158}, {-10, 300}, {475, 400},
                               {490, 410}, {240, 795}, {250, 810}, {60, 80},   {181, 240}, {300, 30},
                               {100, 100}, {200, 200}};
    for (eng::Vec2 p : spots)
        PutEnemy(2, p);
    CEnemyNode* lone = PutEnemy(2, {400, 620});
    sPlayerBulletAtt row = GetGameData()->m_PlayerBullet[0];
    row.Type = 0;
    row.Damage = 1;
    row.Impact = 10;
    row.Speed = 100;
    sPlayerBulletAtt splash = row;
    splash.Type = 2;
    splash.Damage = 2; // 2, then 1 to everything within 100 + 20 of it: only itself
    std::vector<CPlayerBulletSprite*> bullets;
    auto put = [&](const sPlayerBulletAtt& r, eng::Vec2 p) {
        CPlayerBulletSprite* b = CPlayerBulletSprite::PlayerBulletSprite(r);
        ASSERT_NE(b, nullptr);
        b->setPosition(p);
        b->InitAttribute(r, 0);
        bullets.push_back(b);
    };
    put(splash, {400, 620}); // first in the layer: the enemies are listed again after it
    for (float x : {-25.0f, 30.0f, 59.9f, 60.0f, 60.1f, 90.0f, 120.0f, 151.0f, 470.0f, 495.0f, 520.0f})
        for (float y : {79.9f, 80.0f, 80.1f, 160.0f, 305.0f, 799.0f, 801.0f})
            put(row, {x, y});
    // Within reach (10 + 20) of an enemy that sits mid-cell, from the next cell over.
    for (eng::Vec2 c : {eng::Vec2(100, 100), eng::Vec2(200, 200)})
        for (eng::Vec2 off : {eng::Vec2(25, 0), eng::Vec2(-25, 0), eng::Vec2(0, 25), eng::Vec2(0, -25)})
            put(row, c + off);
    ASSERT_GE(bullets.size(), 16u);
    All()->PlayerBulletAttack();
    const std::vector<CEnemyNode*> order = Enemies(); // sorted by the pass; nothing died
    ASSERT_EQ(order.size(), std::size(spots) + 1);
    std::vector<int> loss(order.size(), 0);
    for (size_t i = 1; i < bullets.size(); ++i) {
        const eng::Vec2 p = bullets[i]->getPosition();
        int first = -1;
        for (size_t e = 0; e < order.size() && p.y <= 800 && first < 0; ++e)
            if (CGameAll::IsInReach(p, order[e]->GetWorldPosition(), row.Impact + order[e]->GetRadius()))
                first = static_cast<int>(e);
        EXPECT_EQ(bullets[i]->IsAttacked(), first >= 0) << p.x << "," << p.y;
        if (first >= 0) ++loss[first];
    }
    int hits = 0;
    for (size_t e = 0; e < order.size(); ++e) {
        const int expected = order[e] == lone ? 100 - 3 : 100 - loss[e];
        EXPECT_EQ(order[e]->GetHp(), expected) << "enemy at " << order[e]->GetWorldPosition().x << ","
                                               << order[e]->GetWorldPosition().y;
        hits += loss[e];
    }
    EXPECT_GT(hits, 10);
    EXPECT_TRUE(bullets[0]->IsAttacked());
}
