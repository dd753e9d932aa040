#include "BattleFixture.h"

#include "battle/EnemyBulletQueue.h"
#include "battle/EnemyBulletSprite.h"
#include "battle/EnemyTurret.h"
#include "engine/scene/SpriteBatchNode.h"
#include "squad/NpcControl.h"
#include "squad/NpcNode.h"
#include "squad/PlayerEffectSprite.h"
#include "squad/PlayerNode.h"

#include <algorithm>

namespace {
class TurretTest : public BattleFixture {
protected:
    static MonTurret Row(int id) { return *GetGameData()->GetMonTurretRow(id); }
    // An unarmed enemy at `at` carrying a turret made from `record`.
    static CEnemyTurret* Armed(MonTurret record, eng::Vec2 at, float volleyInterval = 0.0f) {
        HeroAside();
        CEnemyNode* owner = PutEnemy(6, at);
        record.Bullet.damage = 10;
        CEnemyTurret* turret = CEnemyTurret::EnemyTurret(record, volleyInterval);
        owner->GetTurretLayer()->addChild(turret, 6);
        return turret;
    }
    // The hero in the top corner, out of the way of the shots.
    static void HeroAside() { PeekPlayerNode()->setPosition(470.0f, 790.0f); }
    static std::vector<CEnemyBulletSprite*> Bullets() {
        std::vector<CEnemyBulletSprite*> out;
        for (auto& c : All()->GetEnemyBulletLayer()->getChildren())
            out.push_back(static_cast<CEnemyBulletSprite*>(c.get()));
        return out;
    }
    static std::vector<float> Sorted(std::vector<float> v) {
        std::sort(v.begin(), v.end());
        return v;
    }
    // Frames (counted from now) at which new bullets appeared, over `frames` frames;
    // their headings in `headings` when given.
    static std::vector<int> VolleyFrames(int frames, std::vector<float>* headings = nullptr) {
        std::vector<int> at;
        uint32_t newest = 0;
        for (CEnemyBulletSprite* b : Bullets())
            newest = std::max(newest, b->getObjectId());
        for (int i = 1; i <= frames; ++i) {
            Frames(1);
            bool fresh = false;
            uint32_t top = newest;
            for (CEnemyBulletSprite* b : Bullets())
                if (b->getObjectId() > newest) {
                    fresh = true;
                    top = std::max(top, b->getObjectId());
                    if (headings) headings->push_back(std::round(b->GetHeading()));
                }
            newest = top;
            if (fresh) at.push_back(i);
        }
        return at;
    }
};
} // namespace

TEST_F(TurretTest, ParallelLinesAndFansSpreadAsTheRowSays) {
    StartBattle(11, "arena"); // no schedule: only what the test puts
    struct Case {
        int row;
        std::vector<float> x;       // offsets from the turret
        std::vector<float> heading; // degrees
    } cases[] = {
        {2, {-30, 0, 30}, {180, 180, 180}},
        {3, {-45, -15, 15, 45}, {180, 180, 180, 180}},
        {4, {0, 0, 0, 0, 0}, {150, 165, 180, 195, 210}},
        {5, {0, 0}, {172.5f, 187.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        CEnemyTurret* t = Armed(Row(c.row), {240, 500});
        Frames(29);
        EXPECT_TRUE(Bullets().empty());
        Frames(1);
        int flashes = 0;
        for (auto& child : t->getChildren())
            if (dynamic_cast<CPlayerEffectSprite*>(child.get())) ++flashes;
        EXPECT_EQ(flashes, static_cast<int>(c.x.size())); // one muzzle flash per line
        std::vector<float> xs, hs;
        for (CEnemyBulletSprite* b : Bullets()) {
            xs.push_back(std::round(b->getPositionX() - 240.0f));
            hs.push_back(b->GetHeading());
            EXPECT_NEAR(b->getPositionY(), 500.0f - t->GetMuzzle(), 0.5f);
        }
        xs = Sorted(xs);
        hs = Sorted(hs);
        ASSERT_EQ(xs.size(), c.x.size());
        for (size_t i = 0; i < xs.size(); ++i) {
            EXPECT_NEAR(xs[i], c.x[i], 0.6f);
            EXPECT_NEAR(hs[i], c.heading[i], 0.01f);
        }
        for (CEnemyNode* e : Enemies())
            e->removeFromParent(true);
        All()->GetEnemyBulletLayer()->removeAllChildren(true);
        Frames(1);
    }
}

// The flash and the charge glow are the turret's children at its origin (its
// bottom-left corner); their pictures are drawn for that place, so on screen they
// centre on the turret, turned or not.
TEST_F(TurretTest, MuzzleFlashAndChargeGlowShowOnTheTurret) {
    StartBattle(11, "arena"); // no schedule: only what the test puts
    auto expectOnTurret = [](CEnemyTurret* t, eng::Node* shown) {
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->getPosition(), eng::Vec2());
        testsupport::Drawn drawn = testsupport::DrawnBy(shown);
        ASSERT_GT(drawn.pixels, 50);
        eng::Vec2 centre = t->convertToWorldSpaceAR(eng::Vec2());
        EXPECT_NEAR(drawn.centre.x, centre.x, 3.0f);
        EXPECT_NEAR(drawn.centre.y, centre.y, 3.0f);
    };
    auto flashOf = [](CEnemyTurret* t) -> eng::Node* {
        for (auto& child : t->getChildren())
            if (auto* flash = dynamic_cast<CPlayerEffectSprite*>(child.get())) return flash;
        return nullptr;
    };
    for (int row : {9, 12}) { // fixed, and aimed (turned to the hero in the corner)
        SCOPED_TRACE(row);
        CEnemyTurret* t = Armed(Row(row), {240, 500});
        Frames(30);
        ASSERT_EQ(Bullets().size(), 1u);
        Frames(2); // the aimed one has turned by now; the flash lasts 0.2 s
        EXPECT_EQ(std::fabs(t->getRotation()) > 20.0f, row == 12);
        expectOnTurret(t, flashOf(t));
        for (CEnemyNode* e : Enemies())
            e->removeFromParent(true);
        All()->GetEnemyBulletLayer()->removeAllChildren(true);
        Frames(1);
    }
    MonTurret laser = Row(7);
    laser.Bullet.PicEffect = 13; // the shipped tables' charge glow
    CEnemyTurret* t = Armed(laser, {240, 500});
    Frames(181);
    ASSERT_TRUE(t->GetGlow()->isVisible());
    expectOnTurret(t, t->GetGlow());
}

// The sniper's red line and the laser beam hang from the turret's centre: the line
// is the path the shot takes, the beam the strip it hurts.
TEST_F(TurretTest, AimLineAndBeamShowWhereTheShotGoesAndTheBeamHurts) {
    StartBattle(11, "arena"); // no schedule: only what the test puts
    CEnemyTurret* sniper = Armed(Row(6), {240, 500});
    PeekPlayerNode()->setPosition(340, 400);
    Frames(121);
    ASSERT_TRUE(sniper->GetAimLine()->isVisible());
    testsupport::Drawn line = testsupport::DrawnBy(sniper->GetAimLine());
    ASSERT_GT(line.pixels, 100);
    // The line's centre lies on the ray from the turret's centre along the aim.
    float a = sniper->GetAimAngle();
    eng::Vec2 from = line.centre - eng::Vec2(240.0f, 500.0f);
    EXPECT_NEAR(from.x * std::cos(a) - from.y * std::sin(a), 0.0f, 2.0f);
    EXPECT_GT(from.x * std::sin(a) + from.y * std::cos(a), 0.0f);

    MonTurret laser = Row(7); // Wide 40, High 300
    laser.Bullet.Pic = 11;    // the shipped tables' beam
    CEnemyTurret* t = Armed(laser, {100, 500});
    Frames(241);
    ASSERT_TRUE(t->GetBeam()->isVisible());
    testsupport::Drawn beam = testsupport::DrawnBy(t->GetBeam());
    ASSERT_GT(beam.pixels, 1000);
    EXPECT_NEAR(beam.box.getMidX(), 100.0f, 1.5f);
    EXPECT_NEAR(beam.box.getMaxY(), 500.0f, 1.5f);
    EXPECT_NEAR(beam.box.getMinY(), 200.0f, 1.5f);
    EXPECT_TRUE(t->IsLaserImpat({100.0f, 210.0f}, 0.0f));
    EXPECT_FALSE(t->IsLaserImpat({100.0f, 190.0f}, 0.0f));
}

TEST_F(TurretTest, VolleyIntervalIsTheOwnersOrTheRows) {
    StartBattle(11, "arena"); // no schedule: only what the test puts
    Armed(Row(1), {100, 500});
    EXPECT_EQ(VolleyFrames(400), (std::vector<int>{60, 180, 300}));
    for (CEnemyNode* e : Enemies())
        e->removeFromParent(true);
    Armed(Row(1), {100, 500}, 1.5f);
    EXPECT_EQ(VolleyFrames(250), (std::vector<int>{60, 150, 240}));
}

TEST_F(TurretTest, ALineStreamsItsBulletsAndTurnsEachNext) {
    StartBattle(11, "arena"); // no schedule: only what the test puts
    MonTurret row = Row(8);
    row.Bullet.MoveSpeed = 400;
    CEnemyTurret* t = Armed(row, {240, 500});
    Frames(30);
    ASSERT_EQ(Bullets().size(), 1u);
    std::vector<int> at = VolleyFrames(60);
    EXPECT_EQ(at, (std::vector<int>{12, 24, 36, 48}));
    std::vector<float> hs;
    for (CEnemyBulletSprite* b : Bullets())
        hs.push_back(std::round(b->GetHeading()));
    EXPECT_EQ(hs, (std::vector<float>{180, 190, 200, 210, 220}));
    // The line leaves one interval after its last bullet.
    int lines = 0;
    for (auto& c : t->getChildren())
        if (dynamic_cast<CEnemyBulletQueue*>(c.get())) ++lines;
    EXPECT_EQ(lines, 0);
}

TEST_F(TurretTest, StandingBulletsWaitTheirTime) {
    StartBattle(11, "arena");  // no schedule: only what the test puts
    Armed(Row(8), {240, 500}); // MoveSpeed 0, DeadTime 1.5
    Frames(30);
    ASSERT_EQ(Bullets().size(), 1u);
    eng::Vec2 p = Bullets()[0]->getPosition();
    Frames(89);
    ASSERT_FALSE(Bullets().empty());
    EXPECT_EQ(Bullets()[0]->getPosition(), p);
    Frames(1);
    EXPECT_EQ(Bullets().size(), 4u); // the first is gone after 1.5 s
}

TEST_F(TurretTest, FlightTimeIsWholeSecondsAndBulletsLeaveTheScreen) {
    StartBattle(11, "arena"); // no schedule: only what the test puts
    struct Case {
        int speed;
        int frames;
    } cases[] = {{400, 120}, {500, 60}, {100, 540}, {300, 180}, {2000, 60}};
    HeroAside();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        MonBullet b{};
        b.Pic = 1;
        b.MoveSpeed = c.speed;
        CEnemyBulletSprite* s = CEnemyBulletSprite::EnemyBulletSprite(b, 0.0f, {240, 100}, 0);
        ASSERT_NE(s, nullptr);
        Frames(c.frames - 1);
        ASSERT_EQ(Bullets().size(), 1u);
        EXPECT_GT(s->getPositionY(), 800.0f); // it has left the screen at the top
        Frames(1);
        EXPECT_TRUE(Bullets().empty());
    }
}

TEST_F(TurretTest, ScatterMovesTheSpawnByUpToHalfTheRange) {
    StartBattle(11, "arena"); // no schedule: only what the test puts
    CEnemyTurret* t = Armed(Row(10), {240, 500});
    Frames(30 + 60);
    eng::Vec2 c = t->convertToWorldSpaceAR(eng::Vec2()) + eng::Vec2(0, -t->GetMuzzle());
    std::vector<CEnemyBulletSprite*> bullets = Bullets();
    ASSERT_GT(bullets.size(), 10u);
    bool spread = false;
    for (CEnemyBulletSprite* b : bullets) {
        // Flight since its creation is straight down; x stays where it started.
        float dx = b->getPositionX() - c.x;
        EXPECT_GE(dx, -10.5f);
        EXPECT_LE(dx, 10.0f);
        EXPECT_NEAR(b->getPositionX(), std::round(b->getPositionX()), 1e-3); // whole spawn points
        if (std::fabs(dx) > 2.0f) spread = true;
    }
    EXPECT_TRUE(spread);
}

TEST_F(TurretTest, RotatingVolleysTurnByLineAngleThenStartOver) {
    StartBattle(11, "arena"); // no schedule: only what the test puts
    Armed(Row(9), {240, 500});
    std::vector<float> hs;
    VolleyFrames(30 + 60 * 4, &hs);
    EXPECT_EQ(hs, (std::vector<float>{180, 190, 200, 180, 190}));
}

TEST_F(TurretTest, SniperFiresAlongTheAimItStored) {
    StartBattle(11, "arena"); // no schedule: only what the test puts
    CPlayerNode* hero = PeekPlayerNode();
    CEnemyTurret* t = Armed(Row(6), {240, 500});
    hero->setPosition(340, 400);
    Frames(120);
    ASSERT_TRUE(t->GetAimLine()->isVisible());
    float aim = t->GetAimAngle();
    EXPECT_NEAR(aim, std::atan2(100.0f, -100.0f), 1e-3);
    hero->setPosition(100, 100);
    Frames(30);
    EXPECT_FALSE(t->GetAimLine()->isVisible());
    ASSERT_EQ(Bullets().size(), 1u);
    EXPECT_NEAR(Bullets()[0]->GetHeading(), aim * 180.0f / 3.1415927f, 1e-3);
}

TEST_F(TurretTest, ALaserHitsEachTargetOncePerFiring) {
    StartBattle(8, "arena"); // its boss row at 2 s starts the boss fight
    CPlayerNode* hero = PeekPlayerNode();
    CNpcControl* squad = PeekNpcControl();
    squad->AddNpc(0, {400, 300});
    CNpcNode* npc = squad->GetNpc(0);
    Frames(120);
    ASSERT_TRUE(All()->IsBossFight());
    // Away from the boss's line of fire at x 240.
    CEnemyTurret* laser = Armed(Row(7), {400, 500});
    ASSERT_NE(laser->GetBeam(), nullptr);
    EXPECT_FALSE(laser->GetBeam()->isVisible());
    EXPECT_FLOAT_EQ(laser->GetBeam()->getContentSize().height * laser->GetBeam()->getScaleY(), 300.0f);
    Frames(180);
    EXPECT_TRUE(laser->GetGlow()->isVisible());
    int guard = 0;
    while (!laser->GetBeam()->isVisible() && guard++ < 70)
        Frames(1);
    EXPECT_EQ(guard, 60); // the beam drops 1 s after the glow
    hero->setPosition(400, 300);
    npc->setPosition(410, 300);
    int hp = hero->GetHp(), npcHp = npc->GetHp();
    ASSERT_TRUE(laser->IsLaserImpat(hero->getPosition(), hero->GetRadius()));
    All()->EnemyLaserAttack();
    EXPECT_EQ(hero->GetHp(), hp - 10);
    EXPECT_EQ(npc->GetHp(), npcHp - 10);
    All()->EnemyLaserAttack();
    Frames(60);
    EXPECT_EQ(hero->GetHp(), hp - 10);
    EXPECT_FALSE(laser->IsLaserImpat({400, 150}, 25));
    Frames(60);
    EXPECT_FALSE(laser->GetBeam()->isVisible());
}

TEST_F(TurretTest, ABulletWithoutAPictureStillHits) {
    StartBattle(11, "arena"); // no schedule: only what the test puts
    MonBullet b{};
    b.Pic = 99;
    b.DeadTime = 5;
    b.damage = 4;
    CEnemyBulletSprite* s = CEnemyBulletSprite::EnemyBulletSprite(b, 0.0f, {240, 300}, 0);
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->isVisible());
    CPlayerNode* hero = PeekPlayerNode();
    hero->setPosition(240, 300);
    int hp = hero->GetHp();
    All()->EnemyBulletAttack();
    EXPECT_EQ(hero->GetHp(), hp - 4);
}
