// The squad's side of the sprint: the jump into the vehicle, riding in the seats,
// a prisoner freed on the way, and the jump out.

#include "SquadFixture.h"

namespace {
class SprintTest : public SquadFixture {};
} // namespace

TEST_F(SprintTest, IntoTheVehicleRidingAndOut) {
    CPlayerNode* hero = Start(3, eng::Vec2(240, 300));
    Squad()->AddNpc(0, eng::Vec2(200, 250));
    Squad()->AddNpc(1, eng::Vec2(280, 250));
    Frames(2);

    ASSERT_TRUE(All()->AddBuffer(1106));
    EXPECT_TRUE(g_bSprint);
    EXPECT_EQ(hero->GetMoveType(), 1);
    EXPECT_TRUE(hero->GetCar()->isVisible());
    EXPECT_EQ(hero->GetCar()->getPosition(), eng::Vec2(0, -500)); // 200 below the screen
    // 0.3 s of game time at half speed.
    Frames(37);
    EXPECT_EQ(hero->GetMoveType(), 2);
    EXPECT_FALSE(hero->GetArmature()->isVisible());
    EXPECT_EQ(hero->GetCar()->getPosition(), eng::Vec2(0, 0));
    for (int i = 0; i < 2; ++i)
        EXPECT_FALSE(Squad()->GetNpc(i)->isVisible()) << i;

    // Riding: each partner in its seat behind the hero, wherever the hero goes.
    hero->setPosition(300, 400);
    Frames(2);
    EXPECT_EQ(Squad()->GetNpc(0)->getPosition(), eng::Vec2(270, 350));
    EXPECT_EQ(Squad()->GetNpc(1)->getPosition(), eng::Vec2(330, 350));
    // A prisoner freed on the way rides hidden too.
    Squad()->AddNpc(4, eng::Vec2(100, 500));
    EXPECT_FALSE(Squad()->GetNpc(2)->isVisible());
    EXPECT_FLOAT_EQ(All()->GetItemRange(), 1200.0f);

    All()->SetBuff(1106, false);
    EXPECT_FALSE(g_bSprint);
    EXPECT_EQ(hero->GetMoveType(), 1);
    EXPECT_FALSE(hero->GetCar()->isVisible());
    EXPECT_TRUE(hero->GetArmature()->isVisible());
    Frames(20);
    EXPECT_EQ(hero->GetMoveType(), 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(Squad()->GetNpc(i)->isVisible()) << i;
    EXPECT_FLOAT_EQ(All()->GetItemRange(), 130.0f);
    // Back in formation.
    Frames(30);
    EXPECT_EQ(Squad()->GetNpc(0)->getPosition(), eng::Vec2(260, 350));
}
