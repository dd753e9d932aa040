/*
 * Shows the leaderboard on three tabs, one overall list and two daily ones, and starts the daily
 * challenge. The overall list is copied from the net object and built at most once per panel,
 * while the daily rows are thrown away and rebuilt on each tab change or DailyChanged call.
 * Opening needs a player name; without one the name panel comes up instead. A challenge needs a
 * ticket, and its reply finds the panel again through FindMenuPaiHang, since the panel may have
 * been destroyed while waiting.
 */
#include "menus/MenuPaiHang.h"

#include "audio/VoiceControl.h"
#include "data/Globals.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/GUIReader.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widget.h"
#include "menus/MenuPaiName.h"
#include "menus/MenuTitle.h"
#include "ranking/DailyChallenge.h"
#include "ranking/NetBase.h"
#include "record/SaveData.h"

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {
CMenuPaiHang* s_pMenuPaiHang = nullptr;

// The order must follow the tab numbers, because the constructor passes the array index straight
// to ChangeTab.
constexpr const char* kTabName[CMenuPaiHang::kTabs] = {"CheckBox_zong", "CheckBox_jinri", "CheckBox_zuori"};
// The panel's words about the daily challenge.
constexpr const char* kAboutDaily = "全服同一装备，所得所耗均不保留";
constexpr const char* kAsking = "正在领取挑战…";
constexpr const char* kCannotNow = "暂时无法挑战，请稍后再试";
constexpr const char* kNoneLeft = "今日挑战次数已用完";
constexpr const char* kOtherVersion = "版本不同，暂时无法挑战";
constexpr const char* kNotListed = "尚未上榜";

bool HasName() {
    return !GetSaveData()->Name().empty();
}
} // namespace

CMenuPaiHang* GetMenuPaiHang() {
    if (!s_pMenuPaiHang) s_pMenuPaiHang = CMenuPaiHang::create();
    return s_pMenuPaiHang;
}

// Returns nullptr when there is no panel and, unlike GetMenuPaiHang, never creates one, so a late
// reply cannot bring a closed menu back.
CMenuPaiHang* FindMenuPaiHang() {
    return s_pMenuPaiHang;
}

CMenuPaiHang* CMenuPaiHang::create() {
    auto* panel = new CMenuPaiHang();
    panel->autorelease();
    return panel;
}

CMenuPaiHang::CMenuPaiHang() {
    s_pMenuPaiHang = this;
    SetRankBoard(this);
    std::memset(m_pPaiHang, 0, sizeof m_pPaiHang);
    AddLayout(kLayoutFile, &m_pRoot);
    m_pScroll = dynamic_cast<eng::ui::ScrollView*>(FindWidget(m_pRoot, "gundong"));
    m_pOffline = FindWidget(m_pRoot, "text_lixian");
    m_pDailyScroll = dynamic_cast<eng::ui::ScrollView*>(FindWidget(m_pRoot, "gundong_meiri"));
    m_pNote = FindWidget(m_pRoot, "text_shuoming");
    m_pNext = FindWidget(m_pRoot, "text_xiaqi");
    m_pPlace = FindWidget(m_pRoot, "text_mingci");
    BindButton(m_pRoot, "Button_kaishi", [] { GetMenuTitle()->SetUiBack(); });
    BindButton(m_pRoot, "Button_tiaozhan", [this] { StartDaily(); });
    for (int t = 0; t < kTabs; ++t) {
        m_pTab[t] = dynamic_cast<eng::ui::CheckBox*>(FindWidget(m_pRoot, kTabName[t]));
        if (m_pTab[t])
            m_pTab[t]->addEventListener([this, t](eng::ui::CheckBox*, eng::ui::CheckBoxEventType) {
                GetVoiceControl()->ShowMenuButton();
                // The event type is ignored: if a tap unticks the tab already selected, ChangeTab
                // ticks it again.
                ChangeTab(t);
            });
    }
    // Comes last because it shows and hides the scroll views and fills the labels looked up above.
    ChangeTab(kTabAll);
}

CMenuPaiHang::~CMenuPaiHang() {
    if (s_pMenuPaiHang == this) s_pMenuPaiHang = nullptr;
    // Withdraws the registration made in the constructor, but only if no other board has taken its
    // place.
    if (FindRankBoard() == this) SetRankBoard(nullptr);
}

void CMenuPaiHang::OpenOn() {
    OpenBase();
    if (!HasName()) {
        // The panel stays open but is pushed aside under the name panel. OnTicket relies on this:
        // a position other than 0 counts as not being in front.
        setPosition(kAsideX, 0.0f);
        GetMenuPaiName()->OpenOn();
        return;
    }
    // A list that came while the panel was shut is shown now; without one (offline,
    // or the server not answering) the panel says so rather than stand empty.
    InitAll();
    // Must follow InitAll, which sets m_bBuilt when the list is there.
    if (m_pOffline) m_pOffline->setVisible(!m_bBuilt);
    GetDailyChallenge()->RequestLists();
}

void CMenuPaiHang::CloseOn() {
    // Still no name means that OpenOn put the name panel up, so it is closed along with this one.
    if (!HasName()) GetMenuPaiName()->CloseOn();
    CloseBase();
}

void CMenuPaiHang::InitAll() {
    CNetBase* net = FindNetBase();
    // Calling again is harmless: nothing happens until a list has arrived, and once built the rows
    // stay as they are, even if a newer list comes in.
    if (!net || !net->HasList() || m_bBuilt) return;
    m_bBuilt = true;
    if (m_pOffline) m_pOffline->setVisible(false);
    m_nCount = net->GetCount();
    // Copies the whole array, not just m_nCount entries, so GetEntries must point to at least that
    // much storage.
    std::memcpy(m_pPaiHang, net->GetEntries(), sizeof m_pPaiHang);
    // Needed before the loop, since InitOnce places each row by this height.
    m_fHeight = static_cast<float>(m_nCount) * kRowHeight;
    for (int i = 0; i < m_nCount; ++i)
        InitOnce(i);
    if (m_pScroll) {
        m_pScroll->setInnerContainerSize({m_pScroll->getContentSize().width, m_fHeight});
        m_pScroll->jumpToTop();
    }
}

void CMenuPaiHang::InitOnce(int i) {
    if (i < 0 || i >= m_nCount || !m_pScroll) return;
    if (eng::ui::Widget* row = AddRow(m_pScroll, m_fHeight, i, m_pPaiHang[i])) m_rows.push_back(row);
}

// Serves the overall and the daily lists. The scroll must not be null; nullptr comes back when the
// row layout fails to load, and callers then leave that row out.
eng::ui::Widget* CMenuPaiHang::AddRow(eng::ui::ScrollView* scroll, float height, int i, const sMunePaiHang& e) {
    eng::ui::Widget* row = eng::ui::GUIReader::getInstance()->widgetFromJsonFile(kRowFile);
    if (!row) return nullptr;
    // Heights count upwards, so row 0 lies highest. If kRowHeight were 100 and kRowDrop 80, three
    // rows (height 300) would sit at 220, 120 and 20.
    row->setPosition(kRowX, height - static_cast<float>(i) * kRowHeight - kRowDrop);
    scroll->addChild(row);
    eng::ui::Widget* card = FindWidget(row, "mingpian1");
    SetNumber(FindWidget(card, "AtlasLabel_shuzi2"), e.num);
    SetNumber(FindWidget(card, "AtlasLabel_shuzi1"), e.score);
    SetText(FindWidget(card, "text_mingzi"), e.userName);
    // Faces 0 to 4 map to frames 1 to 5, so face 2 loads MU_Rank_Face_3.png. Any other value keeps
    // the picture from the layout.
    if (e.face >= 0 && e.face <= 4) {
        if (auto* face = dynamic_cast<eng::ui::ImageView*>(FindWidget(card, "touxiang_icon"))) {
            char frame[32];
            std::snprintf(frame, sizeof frame, "MU_Rank_Face_%d.png", e.face + 1);
            face->loadTexture(frame);
        }
    }
    return row;
}

void CMenuPaiHang::ChangeTab(int tab) {
    if (tab < 0 || tab >= kTabs) tab = kTabAll;
    // Stored before BuildDaily runs, which reads it to pick the list.
    m_nTab = tab;
    for (int t = 0; t < kTabs; ++t)
        if (m_pTab[t]) {
            m_pTab[t]->setSelectedState(t == tab);
            // The selected tab is drawn over its neighbours.
            if (eng::Node* bar = m_pTab[t]->getParent()) bar->reorderChild(m_pTab[t], t == tab ? 3 : 2);
        }
    SetShown(m_pScroll, tab == kTabAll);
    SetShown(m_pDailyScroll, tab != kTabAll);
    BuildDaily();
}

void CMenuPaiHang::DailyChanged() {
    BuildDaily();
}

void CMenuPaiHang::BuildDaily() {
    ShowNextDay();
    // Old rows go before the early returns below, so a switch to the overall tab or missing lists
    // leaves no stale rows. The vector is cleared as well because its pointers may no longer be
    // valid.
    for (eng::ui::Widget* row : m_dailyRows)
        row->removeFromParent(true);
    m_dailyRows.clear();
    SetText(m_pPlace, "");
    if (m_nTab == kTabAll || !m_pDailyScroll) return;
    const sDailyLists& lists = GetDailyChallenge()->GetLists();
    if (!lists.bHave) return;
    // The overall tab has already returned, so anything but today means yesterday here.
    const bool today = m_nTab == kTabToday;
    const sMunePaiHang* entries = today ? lists.today : lists.yesterday;
    const int count = today ? lists.nToday : lists.nYesterday;
    const float height = static_cast<float>(count) * kRowHeight;
    for (int i = 0; i < count; ++i)
        if (eng::ui::Widget* row = AddRow(m_pDailyScroll, height, i, entries[i])) m_dailyRows.push_back(row);
    m_pDailyScroll->setInnerContainerSize({m_pDailyScroll->getContentSize().width, height});
    m_pDailyScroll->jumpToTop();
    // The list ends with the player's own place when it is not in the top.
    const std::string name = GetSaveData()->OwnName();
    // 0 means not found. The search stops at the first entry whose name equals the player's and
    // takes that entry's own number, not its index; an empty name is never looked for.
    int place = 0;
    for (int i = 0; i < count && !name.empty() && place == 0; ++i)
        if (name == entries[i].userName) place = entries[i].num;
    char text[64];
    if (place > 0)
        std::snprintf(text, sizeof text, "我的名次：第%d名", place);
    else
        std::snprintf(text, sizeof text, "%s", kNotListed);
    SetText(m_pPlace, text);
}

void CMenuPaiHang::ShowNextDay() {
    const sDailyLists& lists = GetDailyChallenge()->GetLists();
    if (!lists.bHave) {
        SetText(m_pNext, "");
        return;
    }
    // The day changes at midnight UTC; the player reads it on their own clock.
    const time_t next = static_cast<time_t>(lists.nNextDay);
    // A change at 00:00 UTC reads as 08:00 on a clock set to UTC+8.
    tm local{};
    localtime_r(&next, &local);
    char text[64];
    std::snprintf(text, sizeof text, "下一期 %02d:%02d 开始", local.tm_hour, local.tm_min);
    SetText(m_pNext, text);
}

void CMenuPaiHang::StartDaily() {
    // While a request is pending further taps are dropped, so a double tap asks for one ticket
    // only.
    if (g_bTeach || m_bAsking) return;
    CDailyChallenge* daily = GetDailyChallenge();
    if (daily->HasTicket()) {
        OnTicket();
        return;
    }
    // Set before the request, because a reply delivered at once would clear it in OnTicket;
    // setting it afterwards would leave the button blocked.
    m_bAsking = true;
    SetText(m_pNote, kAsking);
    daily->RequestTicket([] {
        // Captures no pointer to the panel, but looks up whichever one exists when the reply
        // arrives.
        if (CMenuPaiHang* board = FindMenuPaiHang()) board->OnTicket();
    });
}

void CMenuPaiHang::OnTicket() {
    // Cleared on every outcome, so the player can try again after a refusal.
    m_bAsking = false;
    CDailyChallenge* daily = GetDailyChallenge();
    // Only from the leaderboard in front: the player may have left it meanwhile.
    if (isVisible() && getPositionX() == 0.0f && daily->Begin()) {
        // Begin() is the last condition, so it is not called while the panel is hidden or pushed
        // aside. The note is reset here so that the waiting text is gone when the player returns.
        SetText(m_pNote, kAboutDaily);
        GetMenuTitle()->InGame(0);
        return;
    }
    const std::string& why = daily->GetRefusal();
    switch (daily->GetAsk()) {
    // Reached when a ticket is ready but the challenge did not start, for instance because the
    // player had left the board.
    case CDailyChallenge::eAsk::Ready:
        SetText(m_pNote, kAboutDaily);
        break;
    case CDailyChallenge::eAsk::OtherVersion:
        SetText(m_pNote, kOtherVersion);
        break;
    case CDailyChallenge::eAsk::Refused:
        // rfind with position 0 tests for a prefix: the phrase followed by more text still counts
        // as none left, but the same phrase later in the message gives the general answer.
        SetText(m_pNote, why.rfind("no more tickets today", 0) == 0 ? kNoneLeft : kCannotNow);
        break;
    default:
        SetText(m_pNote, kCannotNow);
        break;
    }
}
