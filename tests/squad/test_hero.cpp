// The hero: strength from the record, the drag inside the move rectangle, damage,
// death and revive, healing.

#include "SquadFixture.h"

namespace {
class HeroTest : public SquadFixture {};
} // namespace

TEST_F(HeroTest, StrengthFromRecordLevelsAndSkillsWithDamagedChoices) {
    CSaveData* r = Record();
    r->cRoleChoose = 8; // a damaged record: read as hero 3
    r->cGunChoose = 9;  // and weapon 2
    r->cRoleLevel[3] = 10;
    r->cGunLevel[2] = 5;
    r->cSkillHave[2 * 3 + 0] = 1; // life +5 %
    r->cSkillHave[0 * 3 + 1] = 1; // damage +5 %
    r->cSkillHave[1 * 3 + 1] = 1; // damage +5 %
    CPlayerNode* hero = Start();
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->getParent(), All());
    EXPECT_EQ(hero->getZOrder(), 2);
    // Life 800 + 10 x 20 = 1000, +5 % = 1050.
    EXPECT_EQ(hero->GetHpMax(), 1050);
    EXPECT_EQ(hero->GetHp(), 1050);
    // Shotgun 34 + 5 x 4, hero attack 120 + 10 x 3: 204, +10 % = 224.4 -> 224.
    const sPlayerBulletAtt& gun = hero->GetGunAtt();
    EXPECT_EQ(gun.Type, GetGameData()->m_PlayerBullet[2].Type);
    EXPECT_EQ(gun.Damage, 224);
    EXPECT_EQ(gun.DamageMax, 224);
    EXPECT_EQ(hero->GetArmature()->getArmatureName(), "zhu_meinv");
}

TEST_F(HeroTest, DragStaysInsideTheMoveRectangle) {
    CPlayerNode* hero = Start(3, eng::Vec2(240, 400));
    struct Case {
        int partners; // -1: the rectangle of a battle start
        eng::Vec2 drag;
        eng::Vec2 want;
    };
    const Case cases[] = {
        {-1, {-1000, -1000}, {25, 40}}, {-1, {1000, 1000}, {455, 775}}, {1, {0, -1000}, {240, 25}},
        {5, {0, -1000}, {240, 55}},     {4, {-500, 0}, {25, 400}},      {2, {30, -20}, {270, 380}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "partners " << c.partners << " drag " << c.drag.x << "," << c.drag.y);
        if (c.partners >= 0) hero->ChangeMoveRect(c.partners);
        hero->setPosition(240, 400);
        hero->SetStartMove();
        hero->TouchMoveBy(c.drag);
        Frames(30);
        EXPECT_FALSE(hero->IsMove());
        EXPECT_NEAR(hero->getPositionX(), c.want.x, 1e-3);
        EXPECT_NEAR(hero->getPositionY(), c.want.y, 1e-3);
    }
}

TEST_F(HeroTest, CatchesUpEightyPointsAFrame) {
    CPlayerNode* hero = Start(3, eng::Vec2(240, 300));
    hero->SetStartMove();
    hero->TouchMoveBy(eng::Vec2(0, 100));
    Frames(1);
    EXPECT_NEAR(hero->getPositionY(), 380, 1e-3);
    EXPECT_TRUE(hero->IsMove());
    Frames(1);
    EXPECT_NEAR(hero->getPositionY(), 400, 1e-3);
    EXPECT_FALSE(hero->IsMove());
}

TEST_F(HeroTest, DamageDeathOnceAndHealing) {
    Record()->cRoleChoose = 3;
    Record()->cRoleLevel[3] = 10; // life 1000
    CPlayerNode* hero = Start();
    ASSERT_EQ(hero->GetHpMax(), 1000);

    EXPECT_TRUE(hero->BeAttackPer(0.3f));
    EXPECT_EQ(hero->GetHp(), 700);
    ASSERT_FALSE(Ui().hpPro.empty());
    EXPECT_FLOAT_EQ(Ui().hpPro.back(), 70.0f);
    EXPECT_EQ(Ui().arms, std::vector<int>{0});
    EXPECT_EQ(Ui().tips, std::vector<char>{5});

    hero->AddHp(50); // 700 + 500 stops at the top
    EXPECT_EQ(hero->GetHp(), 1000);

    // The shield: nothing lands and nothing is stored.
    ASSERT_TRUE(All()->AddBuffer(1107));
    EXPECT_FALSE(hero->BeAttack(500));
    EXPECT_EQ(hero->GetHp(), 1000);
    All()->SetBuff(1107, false);

    // Damage equal to the life left kills: the battle pauses and the revive panel opens once.
    EXPECT_TRUE(hero->BeAttack(1000));
    EXPECT_EQ(hero->GetHp(), 0);
    EXPECT_TRUE(hero->IsDead());
    EXPECT_TRUE(All()->IsPause());
    EXPECT_EQ(Ui().revives, 1);
    // A second laser in the same pass finds a fallen hero.
    EXPECT_FALSE(hero->BeAttack(10));
    EXPECT_EQ(Ui().revives, 1);
    EXPECT_EQ(hero->GetHp(), 0);

    // The revive heals fully.
    All()->PauseGame(false);
    hero->AddHp(100);
    EXPECT_EQ(hero->GetHp(), 1000);
    EXPECT_FALSE(hero->IsDead());
}

TEST_F(HeroTest, BuffGlowsFollowTheBuffs) {
    CPlayerNode* hero = Start();
    for (int buff : {1104, 1105, 1107}) {
        eng::Sprite* glow = hero->GetBuffSprite(buff);
        ASSERT_NE(glow, nullptr) << buff;
        EXPECT_FALSE(glow->isVisible());
        ASSERT_TRUE(All()->AddBuffer(buff));
        EXPECT_TRUE(glow->isVisible());
    }
    Frames(60 * 6); // every buff runs out after 5 s
    for (int buff : {1104, 1105, 1107})
        EXPECT_FALSE(hero->GetBuffSprite(buff)->isVisible()) << buff;
    EXPECT_EQ(hero->GetBuffSprite(1106), nullptr);
}
