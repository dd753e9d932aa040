#pragma once
// The leaderboard: a scrolling list of the entries the ranking client received,
// built once per panel from the first list there is. A player without a name
// gets the naming panel instead.

#include "menus/MenuBase.h"
#include "ranking/RankBoard.h"
#include "ranking/RankList.h"

#include <vector>

namespace eng::ui {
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

    static CMenuPaiHang* create();
    ~CMenuPaiHang() override;

    void OpenOn() override;
    void CloseOn() override;
    // Builds the list from the ranking client's entries (once per panel).
    void InitAll() override;
    void InitOnce(int i);

    bool IsBuilt() const { return m_bBuilt; }
    int GetCount() const { return m_nCount; }
    eng::ui::ScrollView* GetScroll() const { return m_pScroll; }
    // "The list cannot be fetched now": shown while no list has come.
    eng::ui::Widget* GetOffline() const { return m_pOffline; }
    const std::vector<eng::ui::Widget*>& GetRows() const { return m_rows; }

private:
    CMenuPaiHang();

    eng::ui::Widget* m_pRoot = nullptr;
    eng::ui::ScrollView* m_pScroll = nullptr;
    eng::ui::Widget* m_pOffline = nullptr;
    sMunePaiHang m_pPaiHang[kRankEntries];
    int m_nCount = 0;
    float m_fHeight = 0;
    bool m_bBuilt = false;
    std::vector<eng::ui::Widget*> m_rows;
};

CMenuPaiHang* GetMenuPaiHang();
// The leaderboard when one exists; never creates it.
CMenuPaiHang* FindMenuPaiHang();
