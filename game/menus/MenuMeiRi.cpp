/*
 * Hands out one gold reward per calendar day until kClaims of them have been taken. updataDay()
 * compares today's date with the last claim in the save record and sets the cells, the button and
 * m_nDayIndex; GetPresent() then pays for that index and writes the record. CanGet() joins the
 * check with opening the panel. While open, the panel keeps the start screen switched off, and
 * CloseOn() gives it back.
 */
#include "menus/MenuMeiRi.h"

#include "analytics/Umeng.h"
#include "engine/base/Log.h"
#include "engine/platform/Clock.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/Widget.h"
#include "menus/MenuKaiShi.h"
#include "record/SaveData.h"

#include <string>

namespace {
CMenuMeiRi* s_pMenuMeiRi = nullptr;

// Amounts may be atlas digits or plain text, so both types are tried; a null or other widget is
// left alone.
void SetLabel(eng::ui::Widget* label, int value) {
    const std::string text = std::to_string(value);
    if (auto* atlas = dynamic_cast<eng::ui::TextAtlas*>(label))
        atlas->setStringValue(text);
    else if (auto* plain = dynamic_cast<eng::ui::Text*>(label))
        plain->setText(text);
}
} // namespace

CMenuMeiRi* GetMenuMeiRi() {
    if (!s_pMenuMeiRi) s_pMenuMeiRi = CMenuMeiRi::create();
    return s_pMenuMeiRi;
}

CMenuMeiRi* CMenuMeiRi::create() {
    auto* panel = new CMenuMeiRi();
    panel->autorelease();
    return panel;
}

CMenuMeiRi::CMenuMeiRi() {
    s_pMenuMeiRi = this;
    setKeypadEnabled(true);
    AddLayout(kLayoutFile, &m_pRoot);
    for (int cell = 0; cell < kCells; ++cell) {
        m_pGot[cell] = FindWidget(m_pRoot, kGotTag[cell]);
        m_pLight[cell] = FindWidget(m_pRoot, kLightTag[cell]);
        m_pCell[cell] = FindWidget(m_pRoot, "tian_" + std::to_string(cell + 1));
        // The card's tint reaches its coins and amount, so a claimed day dims as a whole.
        if (m_pCell[cell]) m_pCell[cell]->setCascadeColorEnabled(true);
        // Cells past the daily ones show the bonus; testing the index first keeps kClaimGold from
        // being read beyond its end.
        if (eng::ui::Widget* amount = FindWidget(m_pRoot, kAmountTag[cell]))
            SetLabel(amount, cell < kClaims ? kClaimGold[cell] : kBonusGold);
    }
    m_pClaim = BindButton(m_pRoot, "Button_lingqu", [this] { GetPresent(); });
    m_pNote = FindWidget(m_pRoot, "yilingqu");
    m_pNoteText = FindWidget(m_pRoot, "text_yilingqu");
    BindButton(m_pRoot, "Button_guanbi", [this] { CloseOn(); });
}

CMenuMeiRi::~CMenuMeiRi() {
    if (s_pMenuMeiRi == this) s_pMenuMeiRi = nullptr;
}

int CMenuMeiRi::DateKey(const eng::LocalDate& date) {
    // Packs the date into one number, so year value 120, month value 5 and day 7 give 1200507.
    // Different dates give different keys, which is enough because keys are only compared for
    // equality.
    return date.yearsSince1900 * 10000 + date.month * 100 + date.day;
}

int CMenuMeiRi::TodayKey() {
    return DateKey(eng::GetClock().localDate());
}

void CMenuMeiRi::SetClaimButton(bool shown) {
    if (m_pNote) {
        m_pNote->setVisible(!shown);
        // Reads the claim count, so GetPresent() must raise it first for the last claim to get the
        // "all claimed" text.
        if (auto* text = dynamic_cast<eng::ui::Text*>(m_pNoteText))
            text->setText(GetSaveData()->cDayCount > kClaims - 1 ? "七天奖励已全部领取"
                                                                 : "今日已领取，明天再来");
    }
    if (!m_pClaim) return;
    m_pClaim->setVisible(shown);
    m_pClaim->setEnabled(shown);
}

// Returns true when a reward is waiting. With three claims made, a new day selects index 3, while
// a repeat visit on the same day selects index 2 and marks it claimed. Once all are taken it
// returns false without touching the cells; OpenOn() paints those.
bool CMenuMeiRi::updataDay() {
    CSaveData* save = GetSaveData();
    if (save->cDayCount > kClaims - 1) return false;
    m_nToday = TodayKey();
    if (m_nToday != save->nDayDate) {
        m_bTodayTaken = false;
        SetClaimButton(true);
        m_nDayIndex = save->cDayCount;
        SetDayPos(m_nDayIndex);
        return true;
    }
    m_bTodayTaken = true;
    SetClaimButton(false);
    // A record claiming "today" with no claim made shows no cell as claimed.
    m_nDayIndex = save->cDayCount - 1;
    SetDayPos(m_nDayIndex);
    // SetDayPos() has just lit this cell and the bonus as today's, so both are set to claimed
    // afterwards.
    SetOneState(m_nDayIndex, kStateGot);
    SetOneState(kCells - 1, kStateGot);
    return false;
}

bool CMenuMeiRi::CanGet() {
    if (!updataDay()) return false;
    OpenOn();
    return true;
}

void CMenuMeiRi::OpenOn() {
    if (GetSaveData()->cDayCount > kClaims - 1) {
        m_bTodayTaken = true;
        SetClaimButton(false);
        for (int cell = 0; cell < kCells; ++cell)
            SetOneState(cell, kStateGot);
    }
    OpenBase();
    GetMenuKaiShi()->SetUiEnable(false);
    // Repeats the switch-off while the panel is open, in case something else turns the start
    // screen back on.
    schedule(&CMenuMeiRi::UpdataKaiShi);
}

void CMenuMeiRi::CloseOn() {
    CloseBase();
    GetMenuKaiShi()->SetUiEnable(true);
    unschedule(&CMenuMeiRi::UpdataKaiShi);
    // A close still pending from a claim must not fire over a later pop-up.
    unschedule(&CMenuMeiRi::DelayClose);
}

void CMenuMeiRi::UpdataKaiShi(float) {
    GetMenuKaiShi()->SetUiEnable(false);
}

void CMenuMeiRi::DelayClose(float) {
    CloseOn();
}

void CMenuMeiRi::GetPresent() {
    CSaveData* save = GetSaveData();
    const int i = m_nDayIndex;
    // Refuses a second tap during the delay before closing, as well as an index outside the daily
    // rewards.
    if (m_bTodayTaken || i < 0 || i >= kClaims || save->cDayCount > kClaims - 1) return;
    const int gold = kClaimGold[i] + kBonusGold;
    save->AddMoney(gold);
    GetUmeng()->GetItem(4, gold, 1);
    // Stores the date found by updataDay(), not a fresh one, so a claim made just after midnight
    // still counts for the day on show.
    save->nDayDate = m_nToday;
    save->cDayCount = static_cast<uint8_t>(i + 1);
    save->SaveData();

    SetOneState(i, kStateGot);
    SetOneState(kCells - 1, kStateGot);
    m_bTodayTaken = true;
    SetClaimButton(false);
    scheduleOnce(&CMenuMeiRi::DelayClose, kCloseDelay);
}

void CMenuMeiRi::SetOneState(int cell, int state) {
    if (cell < 0 || cell >= kCells) return;
    if (m_pGot[cell]) m_pGot[cell]->setVisible(state == kStateGot);
    if (m_pLight[cell]) m_pLight[cell]->setVisible(state == kStateToday);
    if (m_pCell[cell]) {
        // Full 255 is written for the other states too, which removes the dimming from a cell that
        // was claimed before.
        const unsigned char shade = state == kStateGot ? kClaimedShade : 255;
        m_pCell[cell]->setColor({shade, shade, shade});
    }
}

// Marks the days before index as claimed, index as today's and later ones as plain. An index of -1
// leaves them all plain.
void CMenuMeiRi::SetDayPos(int index) {
    for (int cell = 0; cell < kClaims; ++cell)
        SetOneState(cell, cell < index ? kStateGot : cell == index ? kStateToday : kStateNone);
    SetOneState(kCells - 1, kStateToday);
}

void CMenuMeiRi::onBackKey() {
    // Key events can arrive while the panel is hidden, and closing then would wrongly switch the
    // start screen on.
    if (isVisible()) CloseOn();
}
