#pragma once
// The daily reward: gold once per calendar day, seven claims in all, each its
// fixed amount plus a bonus. Shown above the start screen, which it switches off
// while it is up.

#include "menus/MenuBase.h"

namespace eng {
struct LocalDate;
}
namespace eng::ui {
class Widget;
}

class CMenuMeiRi : public CMenuBase {
public:
    static constexpr const char* kLayoutFile = "ui/meiri.ExportJson";
    static constexpr int kClaims = 7;
    static constexpr int kClaimGold[kClaims] = {500, 700, 1000, 1500, 2000, 2500, 3000};
    static constexpr int kBonusGold = 500;
    // Cells 0..6 are the claims, cell 7 the bonus.
    static constexpr int kCells = 8;
    static constexpr int kGotTag[kCells] = {1584, 1635, 1641, 1647, 1653, 1659, 1665, 1671};
    static constexpr int kLightTag[kCells] = {1539, 1632, 1638, 1644, 1650, 1656, 1662, 1668};
    static constexpr int kAmountTag[kCells] = {1540, 1633, 1639, 1645, 1651, 1657, 1663, 1669};
    static constexpr float kCloseDelay = 1.0f;
    // A claimed cell is shown dimmed: its picture, coins and amount at this brightness.
    static constexpr unsigned char kClaimedShade = 120;

    // Cell looks.
    enum { kStateNone = 0, kStateToday = 1, kStateGot = 2 };

    static CMenuMeiRi* create();
    ~CMenuMeiRi() override;

    // (years since 1900) x 10000 + month (0 = January) x 100 + day of the month.
    static int DateKey(const eng::LocalDate& date);
    static int TodayKey();

    // Decides today's state from the record; true when a claim can be made now.
    bool updataDay();
    // updataDay(), and opens the panel when a claim is due. Returns whether it opened.
    bool CanGet();
    void OpenOn() override;
    void CloseOn() override;
    // The claim (the claim button's release).
    void GetPresent();
    void SetOneState(int cell, int state);
    void SetDayPos(int index);

    void onBackKey() override;

    int GetDayIndex() const { return m_nDayIndex; }
    bool IsTodayTaken() const { return m_bTodayTaken; }
    int GetToday() const { return m_nToday; }
    eng::ui::Widget* GetLayout() const { return m_pRoot; }
    eng::ui::Widget* GetClaimButton() const { return m_pClaim; }
    // The cell's card (picture, coins, amount), dimmed once claimed; nullptr if the layout lacks it.
    eng::ui::Widget* GetCell(int cell) const { return cell >= 0 && cell < kCells ? m_pCell[cell] : nullptr; }
    // Stands where the claim button was while there is nothing to claim.
    eng::ui::Widget* GetClaimedNote() const { return m_pNote; }

private:
    CMenuMeiRi();
    void SetClaimButton(bool shown);
    // Keeps the start screen switched off while this panel is up.
    void UpdataKaiShi(float dt);
    void DelayClose(float dt);

    eng::ui::Widget* m_pRoot = nullptr;
    eng::ui::Widget* m_pClaim = nullptr;
    eng::ui::Widget* m_pGot[kCells] = {};
    eng::ui::Widget* m_pLight[kCells] = {};
    eng::ui::Widget* m_pCell[kCells] = {};
    eng::ui::Widget* m_pNote = nullptr;
    eng::ui::Widget* m_pNoteText = nullptr;
    int m_nToday = 0;
    bool m_bTodayTaken = false;
    int m_nDayIndex = 0;
};

CMenuMeiRi* GetMenuMeiRi();
