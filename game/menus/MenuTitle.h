#pragma once
// The title bar: stays open over the main panels, shows the gold and diamond
// counts, carries the back button, and keeps the navigation state that decides
// which main panel is open and where back leads.

#include "menus/MenuBase.h"

namespace eng::ui {
class Widget;
}

class CMenuTitle : public CMenuBase {
public:
    static constexpr const char* kLayoutFile = "ui/title.ExportJson";
    // Navigation states: the main panel that is open.
    enum {
        kStateMain = 1,    // hangar
        kStateJiNeng = 2,  // skills and rank
        kStateEndless = 3, // an endless battle starts
        kStateShop = 4,    // shop hub, first page
        kStateMap = 5,     // level map
        kStatePaiHang = 6  // leaderboard
    };

    static CMenuTitle* create();
    ~CMenuTitle() override;

    // Opens over the hangar (state 1) with the money refreshed.
    void OpenOn() override;
    void OpenUiState(int state);
    void SetUiBack();
    // Refreshes the money labels once, on the next frame, however often it is asked.
    void UpdataMoney();
    void dtMoney(float dt);
    // Saves the record and replaces the menu scene with a battle of this level (0 endless).
    void InGame(int level);
    void SetOneOpen(int state);
    void SetOneClose(int state);
    // The leaderboard panel that state 6 opens and closes.
    void SetPaiHang(CMenuBase* panel) { m_pPaiHang = panel; }

    void onBackKey() override;

    int GetUiState() const { return m_nUiState; }
    eng::ui::Widget* GetLayout() const { return m_pRoot; }

private:
    CMenuTitle();

    eng::ui::Widget* m_pRoot = nullptr;
    eng::ui::Widget* m_pMoney = nullptr;
    eng::ui::Widget* m_pDiamond = nullptr;
    CMenuBase* m_pPaiHang = nullptr;
    int32_t m_nUiState = kStateMain;
};

CMenuTitle* GetMenuTitle();
// The title bar when one exists; never creates it (the record's money hook).
CMenuTitle* FindMenuTitle();
