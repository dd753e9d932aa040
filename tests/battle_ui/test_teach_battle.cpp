#include "BattleUiFixture.h"

#include "battle_ui/GaUiTeach.h"

namespace {

class TeachBattleTest : public BattleUiFixture {
protected:
    void SetUp() override {
        BattleUiFixture::SetUp();
        Record()->nItem[1] = 1;
        Record()->nItem[3] = 1;
        Record()->SaveData();
    }
    static CGaUiTeach* Teach() { return FindGaUiTeach(); }
    static bool Shown() { return Teach()->isVisible() && Teach()->getPosition().x == 0.0f; }
    // The battle asks for a step; it shows 0.1 s later and holds the battle.
    static void Ask(char step) {
        ASSERT_TRUE(GetBattleUi()->IsTeach(step)) << int(step);
        Seconds(0.12f);
        ASSERT_TRUE(Shown());
        ASSERT_TRUE(All()->IsPause());
    }
};

TEST_F(TeachBattleTest, FirstBattleWalksTheCageShieldAndBombSteps) {
    Battle(1, 2);
    ASSERT_TRUE(g_bTeach);
    EXPECT_EQ(GetBattleUi()->GetTeachStep(), 2);
    Tap(Hud(), "Button_wudi"); // the shield step has not come: its gate holds
    EXPECT_EQ(GetSaveData()->nItem[1], 1);

    GetBattleUi()->SetNowArrow({300.0f, 500.0f});
    Ask(2);
    EXPECT_EQ(Teach()->GetArrow()->getPosition(), (eng::Vec2{300.0f, 500.0f}));
    TouchBegan({240.0f, 400.0f});
    Frames(1);
    TouchEnded({240.0f, 400.0f});
    Frames(1);
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(All()->IsPause());
    EXPECT_EQ(Stored()->cTeachStep, 3);

    Ask(3);
    Tap(Hud(), "Button_zhadan"); // not this step's button
    EXPECT_EQ(GetSaveData()->nItem[3], 1);
    Tap(Hud(), "Button_wudi"); // paused, but the tutorial lets its button through
    EXPECT_FALSE(All()->IsPause());
    EXPECT_TRUE(All()->IsShield());
    CSaveData* stored = Stored();
    EXPECT_EQ(stored->nItem[1], 0);
    EXPECT_EQ(stored->cTeachStep, 4);

    Ask(4);
    Tap(Hud(), "Button_zhadan");
    EXPECT_FALSE(g_bTeach);
    EXPECT_FALSE(All()->IsPause());
    stored = Stored();
    EXPECT_EQ(stored->nItem[3], 0);
    EXPECT_EQ(stored->cTeachStep, 6);
    EXPECT_FALSE(GetBattleUi()->IsTeach(6));
    // With the battle part over the pause button works again.
    Tap(Hud(), "Button_zanting");
    EXPECT_TRUE(All()->IsPause());
}

TEST_F(TeachBattleTest, OtherLevelsShowNoStep) {
    Battle(2, 2);
    EXPECT_FALSE(GetBattleUi()->IsTeach(2));
    Seconds(0.2f);
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(All()->IsPause());
}

} // namespace
