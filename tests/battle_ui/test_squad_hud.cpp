/*
 * Runs the HUD together with the real squad: finger drags move the hero, hits and first aid change
 * his life, and his death or the end of a level opens the panels. Unlike tests that open a panel
 * themselves, the death and short-level tests let the battle do it, so they cover the whole path
 * from the squad through the battle interface to the store.
 */
#include "BattleUiFixture.h"

#include "battle_ui/GaUiFuHuo.h"
#include "battle_ui/GaUiJieSuan.h"
#include "squad/NpcControl.h"
#include "squad/PlayerNode.h"

namespace {

class SquadHudTest : public BattleUiFixture {
protected:
    static CPlayerNode* Hero() { return PeekPlayerNode(); }
    // Hits for the full life until he is dead. No frame runs inside the loop, so a timed effect
    // can't run out between hits; the frame afterwards lets the death take effect.
    static void Kill() {
        while (!Hero()->IsDead())
            Hero()->BeAttack(Hero()->GetHpMax());
        Frames(1);
    }
};

TEST_F(SquadHudTest, DragAnywhereMovesTheHeroByTheFingersOffset) {
    Battle(3);
    ASSERT_NE(Hero(), nullptr);
    // Lets the hero settle first, since any movement of his own would be added to the measured
    // offset.
    Frames(60);
    eng::Vec2 start = Hero()->getPosition();
    TouchBegan({240.0f, 500.0f});
    Frames(1);
    TouchMoved({300.0f, 540.0f});
    Frames(1);
    TouchMoved({320.0f, 560.0f}); // still measured from where the drag began
    Seconds(2.0f);
    TouchEnded({320.0f, 560.0f});
    Frames(1);
    eng::Vec2 end = Hero()->getPosition();
    EXPECT_NEAR(end.x - start.x, 80.0f, 1.0f);
    EXPECT_NEAR(end.y - start.y, 60.0f, 1.0f);
}

TEST_F(SquadHudTest, DeathOpensReviveAndStillsTheHud) {
    Record()->nItem[0] = 1;
    Record()->nItem[1] = 1;
    Record()->SaveData();
    Battle(3);
    Kill();
    EXPECT_TRUE(All()->IsPause());
    EXPECT_TRUE(Hud()->GetFuHuo()->isVisible());
    EXPECT_EQ(Percent(Hud(), "bar_in"), 0);
    // A press on an item button clicks even with no stock, so an unchanged count shows that the
    // press never arrived.
    int clicks = audio().countOf("playEffect");
    Tap(Hud(), "Button_jiaxue"); // under the revive panel nothing reacts, not even a click
    EXPECT_EQ(audio().countOf("playEffect"), clicks);
    EXPECT_EQ(GetSaveData()->nItem[1], 1);

    Tap(Hud()->GetFuHuo(), "Button_fuhuo");
    EXPECT_FALSE(Hero()->IsDead());
    EXPECT_EQ(Hero()->GetHp(), Hero()->GetHpMax());
    EXPECT_EQ(Percent(Hud(), "bar_in"), 100);
    EXPECT_FALSE(All()->IsPause());

    // The next death, then giving up: the results open as a loss.
    All()->AddBuffer(CGameAll::kBuffShield);
    // The shield drains in 100 ticks of 0.05 s, about 5 s, so it has ended before the next Kill().
    Seconds(5.5f);
    Kill();
    EXPECT_EQ(Text(Hud()->GetFuHuo(), "shuzi"), "0");
    Tap(Hud()->GetFuHuo(), "Button_libao");
    EXPECT_TRUE(Hud()->GetJieSuan()->isVisible());
    EXPECT_FALSE(Hud()->GetJieSuan()->IsWin());
}

TEST_F(SquadHudTest, FirstAidHealsTheSquadAndResultsCountPartners) {
    Record()->nItem[2] = 1;
    Record()->cTeachOther = 1;
    Record()->SaveData();
    Battle(3);
    GetNpcControl()->AddNpc(1, {200.0f, 150.0f});
    GetNpcControl()->AddNpc(2, {280.0f, 150.0f});
    Frames(2);
    // Half his life leaves him hurt but alive, so the revive panel stays shut and the kit has
    // something to heal.
    Hero()->BeAttack(Hero()->GetHpMax() / 2);
    ASSERT_LT(Hero()->GetHp(), Hero()->GetHpMax());
    Tap(Hud(), "Button_jiaxue");
    EXPECT_EQ(Hero()->GetHp(), Hero()->GetHpMax());
    EXPECT_EQ(Stored()->nItem[2], 0);

    Hud()->AddScore(1000);
    All()->PauseGame(true);
    GetBattleUi()->OpenJieSuan(false);
    CGaUiJieSuan* results = Hud()->GetJieSuan();
    // Two partners are counted, and they lift the total from the score of 1000 to 2000. With no
    // partners the total equals the score.
    EXPECT_EQ(Text(results, "shuzi_1"), "2");
    EXPECT_EQ(Text(results, "shuzi_2"), "1000");
    EXPECT_EQ(Text(results, "shuzi_3"), "2000");
}

} // namespace

namespace {

TEST_F(SquadHudTest, AShortLevelEndsInTheResultsThatSaveTheWin) {
    Record()->cLevelState[0] = 4;
    Record()->cLevelState[1] = 1;
    Record()->SaveData();
    Battle(2, 27, "arena");
    Hero()->SetKeepAlive(true);
    CGaUiJieSuan* results = Hud()->GetJieSuan();
    // Waits at most 1800 frames, 30 s of play, so a level that never ends fails at the check below
    // instead of hanging.
    for (int i = 0; i < 60 * 30 && !results->IsSettled(); ++i)
        Frames(1);
    ASSERT_TRUE(results->IsSettled());
    EXPECT_TRUE(results->IsWin());
    EXPECT_TRUE(results->isVisible());
    EXPECT_TRUE(All()->IsPause());
    CSaveData* stored = Stored();
    // The score depends on how the fight goes, so any win will do: one star already makes the byte
    // 2.
    EXPECT_GE(stored->cLevelState[1], 2);
    EXPECT_EQ(stored->cLevelState[2], 1);
}

} // namespace
