/*
 * Exercises the skill panel: choosing a slot, learning it, scrolling the ranks and following the
 * tutorial steps. A learned skill costs a point, marks the record and may pay out gold, and the
 * tests check record, labels and button together. Rows away from the scroll position are hidden,
 * so a slot has to be scrolled into view before it can be tapped.
 */
#include "MenusFixture.h"

#include "data/GameText.h"
#include "data/Globals.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "menus/MenuJiNeng.h"
#include "menus/MenuMain.h"

#include <climits>

namespace {

class SkillsTest : public MenusTest {
protected:
    // The change may be null, in which case the fixture's usual record is used as it stands.
    CMenuJiNeng* OpenSkills(const std::function<void(CSaveData&)>& change) {
        ReachHangar(change);
        Tap(GetMenuMain(), "Button_skill");
        return GetMenuJiNeng();
    }
    static bool LearnEnabled(CMenuJiNeng* panel) { return panel->GetLearnButton()->isEnabled(); }
    static std::string Text(CMenuJiNeng* panel) { return LabelOf(Find(panel, "text_jinengmiaoshu")); }
    static bool HaveMark(CMenuJiNeng* panel, int rank, int slot) {
        const std::string name = "shengji" + std::to_string(slot + 1);
        return eng::ui::Helper::seekWidgetByName(panel->GetRow(rank), name)->isVisible();
    }
    // Brings the row into view and taps its slot frame.
    static void TapSlot(CMenuJiNeng* panel, int rank, int slot) {
        // Rank 12 is the last row, so rank / 12 maps to the scroll range: rank 3 gives 25 percent
        // and rank 12 gives 100. UpdataShow gets the same position in whole percent and makes the
        // rows around it visible for the tap.
        panel->GetScroll()->jumpToPercentVertical(rank * 100.0f / 12.0f);
        panel->UpdataShow(rank * 100 / 12);
        TapWidget(panel->GetSlotFrame(rank, slot));
    }
};

TEST_F(SkillsTest, LearningNeedsTheRankAPointAndAnUnlearnedSlot) {
    CMenuJiNeng* panel = OpenSkills([](CSaveData& s) {
        s.nRank = 2;
        s.cSkillPoint = 2;
        s.nMoney = 100;
    });
    EXPECT_TRUE(IsOpen(panel));
    // Rank 3 is above the record's rank 2, so its text can be read but not learned, although
    // points are available.
    TapSlot(panel, 3, 0);
    EXPECT_EQ(panel->GetChooseRank(), 3);
    EXPECT_EQ(Text(panel), g_szSkillText[4]);
    EXPECT_FALSE(LearnEnabled(panel));

    TapSlot(panel, 2, 1);
    EXPECT_EQ(Text(panel), "获得5000金币");
    ASSERT_TRUE(LearnEnabled(panel));
    TapWidget(panel->GetLearnButton());
    // The skill pays its 5000 gold on top of the 100 already held.
    EXPECT_EQ(GetSaveData()->nMoney, 5100);
    EXPECT_EQ(GetSaveData()->cSkillPoint, 1);
    EXPECT_TRUE(GetSaveData()->SkillHave(2, 1));
    EXPECT_TRUE(HaveMark(panel, 2, 1));
    EXPECT_FALSE(LearnEnabled(panel));
    EXPECT_EQ(LabelOf(Find(panel, "jinengdian2")), "1");
    // Calling LvlUp directly goes round the disabled button, and shows that the panel itself
    // refuses a skill already learned and keeps the point.
    EXPECT_FALSE(panel->LvlUp());
    EXPECT_EQ(GetSaveData()->cSkillPoint, 1);
    // Kept across a restart.
    DestroySaveData();
    EXPECT_TRUE(GetSaveData()->SkillHave(2, 1));
}

TEST_F(SkillsTest, NoPointsLeavesEveryButtonDisabledAndAnEmptySlotChangesNothing) {
    CMenuJiNeng* panel = OpenSkills([](CSaveData& s) {
        s.nRank = 12;
        s.cSkillPoint = 0;
    });
    for (int r : {0, 5, 12}) {
        TapSlot(panel, r, 0);
        EXPECT_EQ(panel->GetChooseRank(), r);
        EXPECT_FALSE(LearnEnabled(panel));
    }
    // Sets a known choice first, so that the call for the slot that does not exist can be seen to
    // leave both rank and slot as they were.
    TapSlot(panel, 12, 0);
    panel->ChooseLvl(0, 2); // rank 0 has no third skill
    EXPECT_EQ(panel->GetChooseRank(), 12);
    EXPECT_EQ(panel->GetChooseSlot(), 0);
    EXPECT_FALSE(eng::ui::Helper::seekWidgetByName(panel->GetRow(0), "kuang3")->isVisible());
}

// The middle row is percent * 13 / 100 in whole numbers, and two rows on either side are shown
// with it. At 50 that is row 6, so 4 to 8; at 100 it is 13, which leaves only 11 and 12.
TEST_F(SkillsTest, OnlyTheRowsNearTheScrollPositionAreShown) {
    CMenuJiNeng* panel = OpenSkills(nullptr);
    auto shown = [&] {
        std::string rows;
        for (int r = 0; r < CMenuJiNeng::kRanks; ++r)
            if (panel->GetRow(r)->isVisible()) rows += std::to_string(r) + " ";
        return rows;
    };
    EXPECT_EQ(shown(), "0 1 2 ");
    panel->UpdataShow(50);
    EXPECT_EQ(shown(), "4 5 6 7 8 ");
    panel->UpdataShow(100);
    EXPECT_EQ(shown(), "11 12 ");
    // The slider moves the list, and the list's drag moves the slider.
    eng::ui::Slider* slider = panel->GetSlider();
    const float length = slider->getContentSize().width;
    // A tap three quarters along the slider should give about 75 percent, allowing one for
    // rounding. Row 75 * 13 / 100 = 9 is then in view and row 0 is not.
    TapAt(slider->convertToWorldSpace({length * 0.75f, slider->getContentSize().height / 2}));
    EXPECT_NEAR(slider->getPercent(), 75, 1);
    EXPECT_NEAR(panel->GetScroll()->getScrolledPercentVertical(), slider->getPercent(), 0.5f);
    EXPECT_TRUE(panel->GetRow(slider->getPercent() * 13 / 100)->isVisible());
    EXPECT_FALSE(panel->GetRow(0)->isVisible());
    // Dragging the list down moves the slider back toward the top.
    const eng::Vec2 list = CentreOf(panel->GetScroll());
    Drag(list, list + eng::Vec2(0, -400), 8);
    EXPECT_LT(slider->getPercent(), 70);
    EXPECT_NEAR(panel->GetScroll()->getScrolledPercentVertical(), slider->getPercent(), 1.0f);
    EXPECT_TRUE(panel->GetRow(slider->getPercent() * 13 / 100)->isVisible());
}

TEST_F(SkillsTest, AHostileRecordGetsTheTopRankAndAGoldRewardThatSaturates) {
    CMenuJiNeng* panel = OpenSkills([](CSaveData& s) {
        s.nRank = -5;
        s.cSkillPoint = 1;
    });
    // nRank below 0 reads as rank 0: rank 2's covers stay, rank 0's go.
    EXPECT_TRUE(eng::ui::Helper::seekWidgetByName(panel->GetRow(2), "heidi_1")->isVisible());
    EXPECT_FALSE(eng::ui::Helper::seekWidgetByName(panel->GetRow(0), "heidi_1")->isVisible());
    TearDown();
    SetUp();
    // The panel has to be fetched again, since the restart replaced the scene it belonged to.
    panel = OpenSkills([](CSaveData& s) {
        s.nRank = 1000;
        s.cSkillPoint = 1;
        // Only 10 short of the largest int, so the gold reward must stop at INT_MAX and not
        // overflow. The skill still counts as learned.
        s.nMoney = INT_MAX - 10;
    });
    TapSlot(panel, 12, 1);
    ASSERT_TRUE(LearnEnabled(panel));
    TapWidget(panel->GetLearnButton());
    EXPECT_EQ(GetSaveData()->nMoney, INT_MAX);
    EXPECT_TRUE(GetSaveData()->SkillHave(12, 1));
}

} // namespace

namespace {

// Starts at step 18 with two points, exactly enough for the two skills the tutorial teaches.
TEST_F(SkillsTest, TheTutorialLearnsTheFirstTwoSkillsThenReturnsToTheHangar) {
    ReachHangar([](CSaveData& s) {
        s.cTeachStep = 18;
        s.cSkillPoint = 2;
        s.nRank = 1;
    });
    ASSERT_TRUE(g_bTeach);
    Tap(GetMenuMain(), "Button_skill");
    CMenuJiNeng* panel = GetMenuJiNeng();
    ASSERT_TRUE(IsOpen(panel));
    frames(10);
    // Step 19 ends on any touch.
    TapAt({240, 300});
    EXPECT_EQ(GetSaveData()->cTeachStep, 20);
    // Only the slot the step points at is taken; the learn button waits its turn.
    TapWidget(panel->GetSlotFrame(1, 0));
    EXPECT_EQ(panel->GetChooseRank(), 0);
    TapWidget(panel->GetSlotFrame(0, 0));
    EXPECT_EQ(GetSaveData()->cTeachStep, 21);
    TapWidget(panel->GetLearnButton());
    EXPECT_TRUE(GetSaveData()->SkillHave(0, 0));
    EXPECT_EQ(GetSaveData()->cTeachStep, 22);
    // Choosing the second slot and learning it take one step each, which moves the tutorial from
    // 22 to 24 and uses up the last point.
    TapWidget(panel->GetSlotFrame(0, 1));
    TapWidget(panel->GetLearnButton());
    EXPECT_TRUE(GetSaveData()->SkillHave(0, 1));
    EXPECT_EQ(GetSaveData()->cSkillPoint, 0);
    EXPECT_EQ(GetSaveData()->cTeachStep, 24);
    // Step 24 is the title bar's back.
    Back();
    EXPECT_TRUE(IsOpen(GetMenuMain()));
    EXPECT_EQ(GetSaveData()->cTeachStep, 26);
}

} // namespace
