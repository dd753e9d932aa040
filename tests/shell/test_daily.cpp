/*
 * Takes the daily reward panel through claims on chosen dates and checks the money, the saved
 * count and date, the analytics calls and the look of the cells. cDayCount picks the next claim
 * and nDayDate bars a second one on the same day, so tests move on by calling SetToday(). In the
 * menu, closing the announcement opens the panel when a claim is due, and the start screen stays
 * off while the panel is up. A claim closes the panel after a delay, which is why tests step 70
 * frames before they go on.
 */
#include "MenuFixture.h"

#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"

#include "menus/MenuGongGao.h"
#include "menus/MenuKaiShi.h"
#include "menus/MenuMeiRi.h"
#include "menus/MenuSheZhi.h"
#include "record/SaveData.h"

#include <string>
#include <vector>

namespace {

class DailyTest : public MenuFixture {
protected:
    // The claim as the player makes it, when the panel offers one.
    void Claim() { Tap(GetMenuMeiRi(), "Button_lingqu"); }
    // Cells 0 to 6 are the seven claims and cell 7 is the bonus paid with each of them. The widget
    // is used unchecked, so the tag must exist in the layout.
    bool CellGot(int cell) {
        return eng::ui::Helper::seekWidgetByTag(GetMenuMeiRi(), CMenuMeiRi::kGotTag[cell])->isVisible();
    }
    bool CellLit(int cell) {
        return eng::ui::Helper::seekWidgetByTag(GetMenuMeiRi(), CMenuMeiRi::kLightTag[cell])->isVisible();
    }
    // Both conditions count: a button that is visible but disabled offers no claim.
    bool ClaimShown() {
        eng::ui::Widget* b = GetMenuMeiRi()->GetClaimButton();
        return b->isVisible() && b->isEnabled();
    }
};

TEST_F(DailyTest, DateKeyIsYearsMonthAndDay) {
    // The key is year * 10000 + month * 100 + day with the month counted from 0: 124, 11, 31 gives
    // 1240000 + 1100 + 31 = 1241131.
    EXPECT_EQ(CMenuMeiRi::DateKey(Day(124, 0, 1)), 1240001);
    EXPECT_EQ(CMenuMeiRi::DateKey(Day(124, 11, 31)), 1241131);
    SetToday(Day(99, 6, 4));
    EXPECT_EQ(CMenuMeiRi::TodayKey(), 990604);
}

TEST_F(DailyTest, FirstStartOffersClaimZeroWhenTheAnnouncementCloses) {
    LoadMenu();
    CMenuMeiRi* daily = GetMenuMeiRi();
    ASSERT_TRUE(IsClosed(daily));
    Tap(GetMenuGongGao(), "Button_guanbi");
    ASSERT_TRUE(IsOpen(daily));
    EXPECT_FALSE(GetMenuKaiShi()->IsUiEnable());
    EXPECT_TRUE(ClaimShown());
    EXPECT_EQ(daily->GetDayIndex(), 0);
    EXPECT_TRUE(CellLit(0));
    EXPECT_FALSE(CellGot(0));
    // The bonus cell is lit along with the first day, since one claim pays both.
    EXPECT_TRUE(CellLit(7));
    for (int cell = 1; cell < 7; ++cell)
        EXPECT_FALSE(CellLit(cell) || CellGot(cell)) << cell;
    // The amount labels carry the table.
    for (int cell = 0; cell < CMenuMeiRi::kCells; ++cell) {
        auto* label = dynamic_cast<eng::ui::TextAtlas*>(
            eng::ui::Helper::seekWidgetByTag(daily, CMenuMeiRi::kAmountTag[cell]));
        ASSERT_NE(label, nullptr) << cell;
        EXPECT_EQ(label->getStringValue(),
                  std::to_string(cell < 7 ? CMenuMeiRi::kClaimGold[cell] : CMenuMeiRi::kBonusGold));
    }

    const int gold = GetSaveData()->nMoney;
    const int clicks = Clicks();
    Claim();
    EXPECT_EQ(Clicks(), clicks + 1);
    // The 1000 is the first day's gold and the bonus together, and analytics reports them as one
    // sum.
    EXPECT_EQ(GetSaveData()->nMoney, gold + 1000);
    EXPECT_EQ(GetSaveData()->cDayCount, 1);
    EXPECT_EQ(GetSaveData()->nDayDate, CMenuMeiRi::TodayKey());
    EXPECT_EQ(m_sink->calls.back(), "bonus 1000 1");
    EXPECT_TRUE(CellGot(0));
    EXPECT_TRUE(CellGot(7));
    EXPECT_FALSE(ClaimShown());

    // A second tap on the (hidden) button pays nothing.
    daily->GetPresent();
    EXPECT_EQ(GetSaveData()->nMoney, gold + 1000);

    // Open for 1 s after the claim, then closed with the start screen back on.
    frames(55);
    EXPECT_TRUE(IsOpen(daily));
    EXPECT_FALSE(GetMenuKaiShi()->IsUiEnable());
    // 55 frames fall short of a second at 60 frames per second; these 6 make 61 and pass it.
    frames(6);
    EXPECT_TRUE(IsClosed(daily));
    EXPECT_TRUE(GetMenuKaiShi()->IsUiEnable());

    // The claim was saved.
    DestroySaveData();
    // With the old object destroyed, GetSaveData() has to load the record again, so these values
    // show that it was written and not just held in memory.
    EXPECT_EQ(GetSaveData()->cDayCount, 1);
    EXPECT_EQ(GetSaveData()->nDayDate, CMenuMeiRi::TodayKey());
    EXPECT_EQ(GetSaveData()->nMoney, gold + 1000);
}

TEST_F(DailyTest, SameDayReopenShowsTheClaimAndOffersNothing) {
    LoadMenu();
    Tap(GetMenuGongGao(), "Button_guanbi");
    Claim();
    frames(70);
    ASSERT_TRUE(IsClosed(GetMenuMeiRi()));
    // Later the same day, the next start.
    director()->replaceScene(CMenuScene::scene(false));
    // The extra frame lets the replacement scene come up before its loading steps run.
    frames(1 + CMenuScene::kLoadingSteps);
    Tap(GetMenuGongGao(), "Button_guanbi");
    // Nothing is due, so closing the announcement leaves the panel shut; it has to be opened by
    // hand below.
    EXPECT_TRUE(IsClosed(GetMenuMeiRi()));
    Tap(GetMenuKaiShi(), "Button_meiri");
    CMenuMeiRi* daily = GetMenuMeiRi();
    ASSERT_TRUE(IsOpen(daily));
    EXPECT_TRUE(daily->IsTodayTaken());
    EXPECT_FALSE(ClaimShown());
    EXPECT_TRUE(CellGot(0));
    EXPECT_TRUE(CellGot(7));
    EXPECT_FALSE(CellLit(0));
    Tap(daily, "Button_guanbi");
    EXPECT_TRUE(IsClosed(daily));
    EXPECT_TRUE(GetMenuKaiShi()->IsUiEnable());
}

TEST_F(DailyTest, NextDayOpensTheNextClaim) {
    LoadMenu();
    Tap(GetMenuGongGao(), "Button_guanbi");
    Claim();
    frames(70);
    SetToday(Day(124, 2, 11));
    director()->replaceScene(CMenuScene::scene(false));
    frames(1 + CMenuScene::kLoadingSteps);
    Tap(GetMenuGongGao(), "Button_guanbi");
    CMenuMeiRi* daily = GetMenuMeiRi();
    ASSERT_TRUE(IsOpen(daily));
    EXPECT_EQ(daily->GetDayIndex(), 1);
    EXPECT_TRUE(CellGot(0));
    EXPECT_TRUE(CellLit(1));
    // Read after the first claim, so the difference is the second claim alone: 700 for the day and
    // 500 bonus.
    const int gold = GetSaveData()->nMoney;
    Claim();
    EXPECT_EQ(GetSaveData()->nMoney, gold + 700 + 500);
    EXPECT_EQ(GetSaveData()->cDayCount, 2);
}

TEST_F(DailyTest, SevenClaimsOnAnySevenDistinctDaysThenNeverAgain) {
    LoadMenu();
    Tap(GetMenuGongGao(), "Button_guanbi");
    frames(1);
    CMenuMeiRi* daily = GetMenuMeiRi();
    // Dismisses the offer without claiming it, so the count is still 0 when the loop begins.
    daily->CloseOn();
    // Gaps of days and months, and a device date set back, all count as new days.
    const std::vector<eng::LocalDate> days = {Day(124, 2, 10), Day(124, 2, 12), Day(124, 2, 20),
                                              Day(124, 4, 1),  Day(125, 0, 1),  Day(124, 0, 5),
                                              Day(130, 7, 31)};
    const int gold = GetSaveData()->nMoney;
    int paid = 0;
    for (int i = 0; i < CMenuMeiRi::kClaims; ++i) {
        // Claim 5 uses key 1240005 after 1250001 for claim 4, so a date only has to differ from
        // the saved one, not follow it.
        SetToday(days[i]);
        // CanGet() is more than a query: when a claim is due it also opens the panel, as the next
        // assertion relies on.
        ASSERT_TRUE(daily->CanGet()) << "claim " << i;
        ASSERT_TRUE(IsOpen(daily));
        EXPECT_EQ(daily->GetDayIndex(), i);
        for (int cell = 0; cell < i; ++cell)
            EXPECT_TRUE(CellGot(cell)) << i << " " << cell;
        Claim();
        paid += CMenuMeiRi::kClaimGold[i] + CMenuMeiRi::kBonusGold;
        EXPECT_EQ(GetSaveData()->nMoney, gold + paid) << i;
        EXPECT_EQ(GetSaveData()->cDayCount, i + 1);
        // The same day again offers nothing.
        EXPECT_FALSE(daily->updataDay()) << i;
        // Lets the delayed close run out, so that it cannot shut the panel opened for the next
        // claim.
        frames(70);
        EXPECT_TRUE(IsClosed(daily));
    }
    EXPECT_EQ(paid, 1000 + 1200 + 1500 + 2000 + 2500 + 3000 + 3500);
    EXPECT_EQ(m_sink->calls.back(), "bonus 3500 1");

    SetToday(Day(131, 0, 1));
    // The date is new, but with seven claims made the count alone bars another.
    EXPECT_FALSE(daily->CanGet());
    EXPECT_TRUE(IsClosed(daily));
    // Opened by hand it shows every cell claimed and no claim button.
    Tap(GetMenuKaiShi(), "Button_meiri");
    ASSERT_TRUE(IsOpen(daily));
    EXPECT_FALSE(ClaimShown());
    for (int cell = 0; cell < CMenuMeiRi::kCells; ++cell)
        EXPECT_TRUE(CellGot(cell)) << cell;
    // Calls the payout directly, past the missing button, to show that it makes its own check.
    daily->GetPresent();
    EXPECT_EQ(GetSaveData()->nMoney, gold + paid);
}

// How the panel reads: claimed days dimmed as a whole, and a note where the claim button was.
TEST_F(DailyTest, ClaimedDaysAreDimmedAndANoteStandsInForTheButton) {
    LoadMenu();
    Tap(GetMenuGongGao(), "Button_guanbi");
    CMenuMeiRi* daily = GetMenuMeiRi();
    ASSERT_TRUE(IsOpen(daily));
    // Reads the displayed colour, which includes tint inherited from parent nodes, so dimming a
    // whole cell shows on its label. A missing label gives -1, which matches no expected shade.
    auto shade = [&](int cell) {
        auto* amount = eng::ui::Helper::seekWidgetByTag(daily, CMenuMeiRi::kAmountTag[cell]);
        EXPECT_NE(amount, nullptr);
        return amount ? static_cast<int>(amount->getDisplayedColor().r) : -1;
    };
    auto note = [&] { return daily->GetClaimedNote() && daily->GetClaimedNote()->isVisible(); };
    auto noteText = [&] {
        auto* t = dynamic_cast<eng::ui::Text*>(eng::ui::Helper::seekWidgetByName(daily, "text_yilingqu"));
        return t ? t->getStringValue() : std::string();
    };
    for (int cell = 0; cell < CMenuMeiRi::kCells; ++cell) {
        ASSERT_NE(daily->GetCell(cell), nullptr) << cell;
        EXPECT_EQ(shade(cell), 255) << cell;
    }
    EXPECT_FALSE(note());

    Claim();
    EXPECT_EQ(shade(0), CMenuMeiRi::kClaimedShade);
    EXPECT_EQ(shade(7), CMenuMeiRi::kClaimedShade);
    // Only the claimed day and the bonus dim; the days still to come keep full colour.
    EXPECT_EQ(shade(1), 255);
    EXPECT_TRUE(note());
    EXPECT_EQ(noteText(), "今日已领取，明天再来");
    frames(70);

    // The next day the bonus cell is lit again, not dimmed, and the button is back.
    SetToday(Day(124, 2, 11));
    ASSERT_TRUE(daily->CanGet());
    EXPECT_EQ(shade(0), CMenuMeiRi::kClaimedShade);
    // The bonus belongs to each day's claim, so a new date resets it while day 0 stays dimmed.
    EXPECT_EQ(shade(7), 255);
    EXPECT_FALSE(note());

    // After the seventh claim the note says the week is done.
    GetSaveData()->cDayCount = CMenuMeiRi::kClaims - 1;
    // The count was set to 6 by hand, so one claim on a fresh date is the seventh and last.
    SetToday(Day(124, 2, 12));
    ASSERT_TRUE(daily->updataDay());
    Claim();
    EXPECT_EQ(noteText(), "七天奖励已全部领取");
}

TEST_F(DailyTest, TheStartScreenStaysOffWhileThePanelIsUp) {
    LoadMenu();
    Tap(GetMenuGongGao(), "Button_guanbi");
    ASSERT_TRUE(IsOpen(GetMenuMeiRi()));
    // Something switching the start screen on is overruled on the next frame.
    GetMenuKaiShi()->SetUiEnable(true);
    frames(1);
    EXPECT_FALSE(GetMenuKaiShi()->IsUiEnable());
    // Back is taken by the open panel, which closes and hands control to the start screen instead
    // of quitting.
    Back();
    EXPECT_FALSE(director()->isEnded());
    EXPECT_TRUE(IsClosed(GetMenuMeiRi()));
    EXPECT_TRUE(GetMenuKaiShi()->IsUiEnable());
}

TEST_F(DailyTest, AClosedPanelsPendingCloseDoesNotReachALaterPopUp) {
    LoadMenu();
    Tap(GetMenuGongGao(), "Button_guanbi");
    Claim();
    // Closed by hand at once, then the settings opened before the second is up.
    Tap(GetMenuMeiRi(), "Button_guanbi");
    Tap(GetMenuKaiShi(), "Button_shezhi");
    ASSERT_TRUE(IsOpen(GetMenuSheZhi()));
    // Runs past the moment the claimed panel would have closed itself. A close still pending would
    // switch the start screen on behind the settings.
    frames(70);
    EXPECT_FALSE(GetMenuKaiShi()->IsUiEnable());
    Back(); // closes the settings only
    EXPECT_FALSE(director()->isEnded());
}

TEST_F(DailyTest, ATornRecordNeverOffersAClaimOutOfRange) {
    struct Case {
        int count;
        bool today;
        const char* what;
    };
    // 200 fits in the uint8_t count, so the cast keeps it. The last case has claims left, but
    // today's date alone must bar them.
    const Case cases[] = {
        {200, false, "count past seven"}, {7, false, "all claimed"}, {0, true, "today, none made"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSaveData* save = GetSaveData();
        save->cDayCount = static_cast<uint8_t>(c.count);
        // 0 is not today's key, so in the first two cases only the count can refuse the claim.
        save->nDayDate = c.today ? CMenuMeiRi::TodayKey() : 0;
        CMenuMeiRi* daily = GetMenuMeiRi();
        const int gold = save->nMoney;
        EXPECT_FALSE(daily->updataDay());
        // Opens the panel and asks for the payout directly, so the refusal cannot depend on a
        // hidden button.
        daily->OpenOn();
        daily->GetPresent();
        EXPECT_EQ(save->nMoney, gold);
        // A refused claim must leave the count as it was, even the out-of-range 200.
        EXPECT_EQ(save->cDayCount, c.count);
        daily->CloseOn();
    }
}

} // namespace
