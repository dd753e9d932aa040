#pragma once
// The leaderboard: a scrolling list of the entries the ranking client received,
// built once per panel from the first list there is. A player without a name
// gets the naming panel instead.
//
// Its tabs also show the daily challenge's lists, today's and yesterday's (the
// runs the server verified itself), with the player's place and when the next
// day starts; its button plays the challenge (ranking/DailyChallenge.h).

#include "menus/MenuBase.h"
#include "ranking/RankBoard.h"
#include "ranking/RankList.h"

#include <vector>

namespace eng::ui {
class CheckBox;
class ScrollView;
class Widget;
} // namespace eng::ui

class CMenuPaiHang : public CMenuBase, public IRankBoard {
public:
    static constexpr const char* kLayoutFile = "ui/paihang_1.ExportJson";
    static constexpr const char* kRowFile = "ui/paihang_2.ExportJson";
    static constexpr float kRowHeight = 90.0f;
    static constexpr float kRowX = 200.0f;
    // A row's centre below the top of its 90-point slot.
    static constexpr float kRowDrop = 43.0f;
    // Where the leaderboard waits while the naming panel is up.
    static constexpr float kAsideX = -888.0f;
    // The tabs: the game's own list, then the daily challenge's two.
    enum { kTabAll = 0, kTabToday = 1, kTabYesterday = 2, kTabs = 3 };

    static CMenuPaiHang* create();
    ~CMenuPaiHang() override;

    void OpenOn() override;
    void CloseOn() override;
    // Builds the list from the ranking client's entries (once per panel).
    void InitAll() override;
    void InitOnce(int i);
    // The daily lists came: the daily tab shown is built again.
    void DailyChanged() override;
    void ChangeTab(int tab);
    // The challenge's button: into its battle once a ticket is in hand.
    void StartDaily();

    bool IsBuilt() const { return m_bBuilt; }
    int GetCount() const { return m_nCount; }
    int GetTab() const { return m_nTab; }
    eng::ui::ScrollView* GetScroll() const { return m_pScroll; }
    // "The list cannot be fetched now": shown while no list has come.
    eng::ui::Widget* GetOffline() const { return m_pOffline; }
    eng::ui::ScrollView* GetDailyScroll() const { return m_pDailyScroll; }
    const std::vector<eng::ui::Widget*>& GetRows() const { return m_rows; }
    const std::vector<eng::ui::Widget*>& GetDailyRows() const { return m_dailyRows; }
    eng::ui::Widget* GetLayout() const { return m_pRoot; }

private:
    CMenuPaiHang();
    // One row of `entry` in `scroll`, slot i of a list `height` high.
    eng::ui::Widget* AddRow(eng::ui::ScrollView* scroll, float height, int i, const sMunePaiHang& entry);
    void BuildDaily();
    void ShowNextDay();
    void OnTicket();

    eng::ui::Widget* m_pRoot = nullptr;
    eng::ui::ScrollView* m_pScroll = nullptr;
    eng::ui::Widget* m_pOffline = nullptr;
    sMunePaiHang m_pPaiHang[kRankEntries];
    int m_nCount = 0;
    float m_fHeight = 0;
    bool m_bBuilt = false;
    std::vector<eng::ui::Widget*> m_rows;

    eng::ui::CheckBox* m_pTab[kTabs] = {};
    int m_nTab = kTabAll;
    eng::ui::ScrollView* m_pDailyScroll = nullptr;
    std::vector<eng::ui::Widget*> m_dailyRows;
    eng::ui::Widget* m_pNote = nullptr;  // what the challenge is, or why it cannot start
    eng::ui::Widget* m_pNext = nullptr;  // when the next day starts
    eng::ui::Widget* m_pPlace = nullptr; // the player's place on the daily tab shown
    bool m_bAsking = false;
};

CMenuPaiHang* GetMenuPaiHang();
// The leaderboard when one exists; never creates it.
CMenuPaiHang* FindMenuPaiHang();
