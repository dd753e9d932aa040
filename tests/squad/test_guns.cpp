// Guns and player bullets: lines and fans, bursts, flight, damage with the double
// buff and splash, flame and laser boxes, the beam's target, the sniper's stored
// aim, and rows a table should never hold.

#include "SquadFixture.h"

#include "engine/base/Log.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/SpriteBatchNode.h"

#include <algorithm>
#include <cmath>

namespace {
class GunTest : public SquadFixture {};

float Deg(float rad) {
    return rad * 180.0f / 3.1415927f;
}
} // namespace

TEST_F(GunTest, VolleysFireTheirLinesInBurstsAndBulletsExpire) {
    StartRange(eng::Vec2(60, 700));
    sPlayerBulletAtt fan = Row(1);
    fan.LineAmount = 3;
    fan.LineRange = 15;
    fan.AmountSmall = 3;
    PutGun(fan, eng::Vec2(240, 100));
    // The first volley comes one Interval after the gun starts: three lines at once.
    const int first = FramesUntilBullets();
    EXPECT_NEAR(first, 60, 1);
    std::vector<float> angles;
    for (CPlayerBulletSprite* b : Bullets())
        angles.push_back(b->getRotation());
    std::sort(angles.begin(), angles.end());
    ASSERT_EQ(angles.size(), 3u);
    EXPECT_NEAR(angles[0], -15, 1e-3);
    EXPECT_NEAR(angles[1], 0, 1e-3);
    EXPECT_NEAR(angles[2], 15, 1e-3);
    // The rest of each burst 0.1 and 0.2 s later.
    Frames(6);
    EXPECT_EQ(Bullets().size(), 6u);
    Frames(6);
    EXPECT_EQ(Bullets().size(), 9u);
    Frames(6);
    EXPECT_EQ(Bullets().size(), 9u);
    // Speed 500: the first straight bullet flies 500 points a second for 2 s, then is gone.
    CPlayerBulletSprite* straight = nullptr;
    for (CPlayerBulletSprite* b : Bullets())
        if (std::fabs(b->getRotation()) < 1e-3f &&
            (!straight || b->getPositionY() > straight->getPositionY()))
            straight = b;
    ASSERT_NE(straight, nullptr);
    eng::RefPtr<CPlayerBulletSprite> keep(straight);
    Frames(120 - 18 - 1);
    EXPECT_NEAR(straight->getPositionY(), 100 + 1000.0f * 119 / 120, 0.01);
    EXPECT_NEAR(straight->getPositionX(), 240, 1e-3);
    EXPECT_NE(straight->getParent(), nullptr);
    Frames(1);
    EXPECT_EQ(straight->getParent(), nullptr);
}

TEST_F(GunTest, ParallelLinesStartBesideTheGun) {
    StartRange(eng::Vec2(60, 700));
    sPlayerBulletAtt lines = Row(0);
    lines.LineAmount = 2;
    lines.LineRange = 20;
    PutGun(lines, eng::Vec2(240, 100));
    ASSERT_GT(FramesUntilBullets(), 0);
    std::vector<float> xs;
    for (CPlayerBulletSprite* b : Bullets())
        xs.push_back(b->getPositionX());
    std::sort(xs.begin(), xs.end());
    ASSERT_EQ(xs.size(), 2u);
    EXPECT_FLOAT_EQ(xs[0], 230);
    EXPECT_FLOAT_EQ(xs[1], 250);
}

TEST_F(GunTest, BulletDamageDoubleBuffSplashAndSpentAtOnce) {
    StartRange(eng::Vec2(60, 100));
    CEnemyNode* hit = PutEnemy(1, eng::Vec2(240, 400));
    CEnemyNode* beside = PutEnemy(1, eng::Vec2(300, 400)); // 60 + 20 < 100 + 20
    CEnemyNode* far = PutEnemy(1, eng::Vec2(400, 400));
    const int full = hit->GetHp();
    struct Case {
        int type;
        bool doubled;
        int hitLoss, besideLoss;
    };
    const Case cases[] = {
        {0, false, 25, 0}, {0, true, 50, 0}, {2, false, 25 + 12, 12}, {2, true, 50 + 12, 12}};
    int lostHit = 0, lostBeside = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " doubled " << c.doubled);
        All()->SetBuff(1104, c.doubled);
        CPlayerBulletSprite* b = CPlayerBulletSprite::PlayerBulletSprite(Row(c.type));
        ASSERT_NE(b, nullptr);
        eng::RefPtr<CPlayerBulletSprite> keep(b);
        b->setPosition(240, 395);
        b->InitAttribute(Row(c.type), 0);
        All()->PlayerBulletAttack();
        EXPECT_TRUE(b->IsAttacked());
        All()->PlayerBulletAttack(); // spent: a later pass before its removal hits nothing
        lostHit += c.hitLoss;
        lostBeside += c.besideLoss;
        EXPECT_EQ(hit->GetHp(), full - lostHit);
        EXPECT_EQ(beside->GetHp(), full - lostBeside);
        EXPECT_EQ(far->GetHp(), full);
        Frames(1);
        EXPECT_EQ(b->getParent(), nullptr);
    }
}

// The flame is drawn over the ground with normal blending: added light would turn
// it white over the snow and the pale roads, and it would no longer read as fire.
TEST_F(GunTest, FlameKeepsItsColourOverTheSnow) {
    Record()->cGunChoose = 4;                          // the flamethrower
    CPlayerNode* hero = Start(4, eng::Vec2(240, 200)); // level 4: the snow
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(hero->GetGun()->GetFire(), nullptr);
    Frames(90);
    testsupport::Drawn flame = testsupport::DrawnBy(hero->GetGun()->GetFire());
    ASSERT_GT(flame.pixels, 3000);
    EXPECT_GT(flame.rgb[0] - flame.rgb[2], 60.0f);
}

TEST_F(GunTest, FlameAndLaserBurnTheirBoxes) {
    StartRange(eng::Vec2(60, 100));
    CEnemyNode* inFlame = PutEnemy(1, eng::Vec2(200 + 35 + 19, 390)); // the box widened by the radius
    CEnemyNode* pastFlame = PutEnemy(1, eng::Vec2(200 - 35 - 21, 300));
    CEnemyNode* inLaser = PutEnemy(1, eng::Vec2(400 + 8 + 19, 780));
    CEnemyNode* pastLaser = PutEnemy(1, eng::Vec2(400, 60));
    const int full = inFlame->GetHp();
    CPlayerGunNode* fire = PutGun(Row(3, 16), eng::Vec2(200, 100));
    EXPECT_NE(fire->GetFire(), nullptr);
    CPlayerGunNode* laser = PutGun(Row(4, 30), eng::Vec2(400, 100));
    All()->SetBuff(1104, true); // the double buff is for bullets only
    fire->UpdataFire(0);
    laser->UpdataLaser(0);
    EXPECT_EQ(inFlame->GetHp(), full - 16);
    EXPECT_EQ(pastFlame->GetHp(), full);
    EXPECT_EQ(inLaser->GetHp(), full - 30);
    EXPECT_EQ(pastLaser->GetHp(), full);
    // On their own they tick every Interval and fire no bullets.
    Frames(62);
    EXPECT_EQ(inFlame->GetHp(), full - 32);
    EXPECT_EQ(inLaser->GetHp(), full - 60);
    EXPECT_TRUE(Bullets().empty());
}

TEST_F(GunTest, BeamLocksOnTheNearestAboveAndLetsGoBelow) {
    StartRange(eng::Vec2(60, 100));
    sPlayerBulletAtt beam = GetGameData()->m_PlayerBullet[1]; // the shipped beam
    ASSERT_EQ(beam.Type, 5);
    beam.Damage = 40;
    beam.Interval = 0.15f;
    CPlayerGunNode* gun = PutGun(beam, eng::Vec2(240, 200));
    Frames(12);
    // Nobody above: a straight beam, the glow parked off screen, no damage dealt.
    EXPECT_EQ(gun->GetTargetId(), 0u);
    EXPECT_EQ(gun->GetEndGlow()->getPosition(), eng::Vec2(999, 999));
    ASSERT_NE(gun->GetEleSegment(24), nullptr);
    EXPECT_FLOAT_EQ(gun->GetEleSegment(24)->getPositionX(), 0);
    EXPECT_FLOAT_EQ(gun->GetEleSegment(24)->getRotation(), 0);

    CEnemyNode* near = PutEnemy(1, eng::Vec2(300, 400));
    CEnemyNode* farther = PutEnemy(1, eng::Vec2(100, 600));
    const int full = near->GetHp();
    Frames(10); // 0.15 s: a damage tick
    EXPECT_EQ(gun->GetTargetId(), near->getObjectId());
    EXPECT_NEAR(gun->GetEndGlow()->getPositionX(), 60, 1e-3);
    EXPECT_NEAR(gun->GetEndGlow()->getPositionY(), 200, 1.0);
    EXPECT_LT(near->GetHp(), full);
    EXPECT_EQ(farther->GetHp(), full);
    // The curve leaves the gun straight up and bends onto the target.
    EXPECT_NEAR(gun->GetEleSegment(1)->getPositionX(),
                3 * 0.96f * 0.04f * 0.04f * 45 + 0.04f * 0.04f * 0.04f * 60, 1e-3);

    // A nearer enemy does not steal the lock while the target stays above.
    CEnemyNode* nearer = PutEnemy(1, eng::Vec2(240, 260));
    Frames(3);
    EXPECT_EQ(gun->GetTargetId(), near->getObjectId());
    // The target drops below the gun: the nearest above takes its place at once.
    near->stopAllActions();
    near->setPosition(300, 150);
    Frames(2);
    EXPECT_EQ(gun->GetTargetId(), nearer->getObjectId());
    // Everyone gone: straight again.
    nearer->removeFromParent(true);
    farther->removeFromParent(true);
    Frames(2);
    EXPECT_EQ(gun->GetTargetId(), 0u);
    EXPECT_EQ(gun->GetEndGlow()->getPosition(), eng::Vec2(999, 999));
}

TEST_F(GunTest, SniperShootsAlongItsLastAimWhenTheTargetDies) {
    StartRange(eng::Vec2(60, 100));
    sPlayerBulletAtt sniper = Row(7, 70);
    sniper.AmountSmall = 2;
    sniper.IntervalSmall = 0.06f;
    CPlayerGunNode* gun = PutGun(sniper, eng::Vec2(240, 100));
    Frames(61);
    EXPECT_FALSE(gun->GetSightLine()->isVisible()); // nobody to aim at
    EXPECT_TRUE(Bullets().empty());

    CEnemyNode* target = PutEnemy(1, eng::Vec2(340, 200)); // 45 degrees right
    for (int i = 0; i < 62 && !gun->GetSightLine()->isVisible(); ++i)
        Frames(1);
    ASSERT_TRUE(gun->GetSightLine()->isVisible());
    EXPECT_NEAR(Deg(gun->GetAimAngle()), 45, 0.05);
    EXPECT_NEAR(gun->GetSightLine()->getRotation(), 45, 0.05);
    target->removeFromParent(true); // dies while the gun aims
    Frames(20);
    EXPECT_TRUE(gun->GetSightLine()->isVisible());
    EXPECT_TRUE(Bullets().empty());
    Frames(12); // 0.5 s after the aim: the burst leaves along the stored angle
    EXPECT_FALSE(gun->GetSightLine()->isVisible());
    ASSERT_FALSE(Bullets().empty());
    for (CPlayerBulletSprite* b : Bullets())
        EXPECT_FLOAT_EQ(b->getRotation(), Deg(gun->GetAimAngle()));
}

TEST_F(GunTest, RowsATableShouldNeverHold) {
    StartRange(eng::Vec2(60, 700));
    eng::ScopedLogCapture log;
    // Speed 0 would fly for ever: nothing fires, one line says why.
    sPlayerBulletAtt still = Row(0);
    still.Speed = 0;
    PutGun(still, eng::Vec2(240, 100));
    Frames(130);
    EXPECT_TRUE(Bullets().empty());
    EXPECT_EQ(LinesWith(log, "Speed 0"), 1);

    // Thirteen lines: ten bursts. A picture kind without frames: one line, no picture,
    // the bullets still hit.
    sPlayerBulletAtt odd = Row(0, 30);
    odd.LineAmount = 13;
    odd.LineRange = 10;
    odd.ResId = 99;
    odd.ResSend = 0;
    CEnemyNode* enemy = PutEnemy(1, eng::Vec2(240, 300));
    const int full = enemy->GetHp();
    PutGun(odd, eng::Vec2(240, 100));
    EXPECT_EQ(LinesWith(log, "LineAmount 13"), 1);
    EXPECT_EQ(LinesWith(log, "ResId 99"), 1);
    EXPECT_EQ(LinesWith(log, "ResSend 0"), 1);
    ASSERT_GT(FramesUntilBullets(), 0);
    EXPECT_EQ(Bullets().size(), 10u);
    EXPECT_EQ(Bullets()[0]->getSpriteFrame()->getRect().size.width, 0);
    Frames(30);
    EXPECT_LT(enemy->GetHp(), full);
    EXPECT_EQ(LinesWith(log, "ResId 99"), 1); // said once, not per bullet
}

TEST_F(GunTest, TwinBeamsOfTheHeroHideAndShowTogether) {
    Record()->cGunChoose = 5; // the double beam
    CPlayerNode* hero = StartRange(eng::Vec2(240, 300));
    ASSERT_EQ(hero->GetGunType(), 6);
    ASSERT_NE(hero->GetGun2(), nullptr);
    EXPECT_EQ(hero->GetGun()->getPosition(), eng::Vec2(-10, 30));
    EXPECT_EQ(hero->GetGun2()->getPosition(), eng::Vec2(10, 30));
    ASSERT_TRUE(All()->AddBuffer(1106));
    Frames(40);
    EXPECT_FALSE(hero->GetGun()->isVisible());
    EXPECT_FALSE(hero->GetGun2()->isVisible());
    All()->SetBuff(1106, false);
    EXPECT_TRUE(hero->GetGun()->isVisible());
    EXPECT_TRUE(hero->GetGun2()->isVisible());
}
