/*
 * Switches between the main panels and shows the money above them. A change of state closes the
 * old state's panel, opens the new one's and then records the new state; OpenUiState does this for
 * a given target, while SetUiBack works out the target from the current state and the tutorial's
 * gates. The endless state opens no panel but starts a battle through InGame. Money refreshes are
 * put off to a scheduled call that reads the save record.
 */
#include "menus/MenuTitle.h"

#include "analytics/Umeng.h"
#include "data/Globals.h"
#include "engine/app/Director.h"
#include "engine/ui/Widget.h"
#include "menus/MenuJiNeng.h"
#include "menus/MenuKaiShi.h"
#include "menus/MenuMain.h"
#include "menus/MenuMap.h"
#include "menus/MenuShangDian.h"
#include "menus/ShellScenes.h"
#include "record/SaveData.h"

namespace {
CMenuTitle* s_pMenuTitle = nullptr;
}

CMenuTitle* GetMenuTitle() {
    if (!s_pMenuTitle) s_pMenuTitle = CMenuTitle::create();
    return s_pMenuTitle;
}

CMenuTitle* FindMenuTitle() {
    return s_pMenuTitle;
}

CMenuTitle* CMenuTitle::create() {
    auto* panel = new CMenuTitle();
    panel->autorelease();
    return panel;
}

CMenuTitle::CMenuTitle() {
    s_pMenuTitle = this;
    setKeypadEnabled(true);
    AddLayout(kLayoutFile, &m_pRoot);
    BindButton(m_pRoot, "Button_back_0", [this] { SetUiBack(); });
    m_pMoney = FindWidget(m_pRoot, "jinbi_shuzi_0_0");
    m_pDiamond = FindWidget(m_pRoot, "zuanshi_shuzi_0_0");
}

CMenuTitle::~CMenuTitle() {
    if (s_pMenuTitle == this) s_pMenuTitle = nullptr;
}

void CMenuTitle::OpenOn() {
    OpenBase();
    m_nUiState = kStateMain;
    GetMenuMain()->OpenOn();
    UpdataMoney();
}

// The old panel is closed by m_nUiState, so that field must match the open panel until SetOneClose
// has run.
void CMenuTitle::OpenUiState(int state) {
    SetOneClose(m_nUiState);
    SetOneOpen(state);
    m_nUiState = state;
}

void CMenuTitle::SetOneOpen(int state) {
    switch (state) {
    case kStateMain:
        GetMenuMain()->OpenOn();
        break;
    case kStateJiNeng:
        GetMenuJiNeng()->OpenOn();
        break;
    case kStateEndless:
        InGame(0);
        break;
    case kStateShop:
        GetMenuShangDian()->OpenOn(0);
        break;
    case kStateMap:
        GetMenuMap()->OpenOn();
        break;
    case kStatePaiHang:
        // The panel comes from SetPaiHang and is null until then.
        if (m_pPaiHang) m_pPaiHang->OpenOn();
        break;
    default:
        break;
    }
}

void CMenuTitle::SetOneClose(int state) {
    switch (state) {
    case kStateMain:
        GetMenuMain()->CloseOn();
        break;
    case kStateJiNeng:
        GetMenuJiNeng()->CloseOn();
        break;
    case kStateShop:
        GetMenuShangDian()->CloseOn();
        break;
    case kStateMap:
        GetMenuMap()->CloseOn();
        break;
    case kStateEndless: // the scene is already changing; the leaderboard is shut behind it
    case kStatePaiHang:
        if (m_pPaiHang) m_pPaiHang->CloseOn();
        break;
    default:
        break;
    }
}

// Leaving the hangar closes the bar too and returns to the start screen, so no new state is
// recorded. In the other states back leads to the hangar, except after a battle with a level.
// During the tutorial a gate that refuses leaves everything as it is.
void CMenuTitle::SetUiBack() {
    const int old = m_nUiState;
    int next = kStateMain;
    switch (old) {
    case kStateMain:
        if (g_bTeach) return;
        GetMenuKaiShi()->OpenOn();
        CloseOn();
        GetMenuMain()->CloseOn();
        return;
    case kStateJiNeng:
        if (!TeachEndOnce(24)) return;
        break;
    case kStateEndless:
        if (g_bTeach) return;
        // InGame stores the level here: 0, the endless battle, leads back to the hangar, while a
        // level such as 3 leads back to the map.
        next = g_nMapChoose != 0 ? kStateMap : kStateMain;
        break;
    case kStatePaiHang:
        // The leaderboard's own CloseOn runs as the old state's close below.
        break;
    default:
        // The shop and the map share this gate.
        if (!TeachEndOnce(15)) return;
        break;
    }
    SetOneClose(old);
    SetOneOpen(next);
    m_nUiState = next;
}

void CMenuTitle::UpdataMoney() {
    // Scheduling an already scheduled function only sets its interval: one refresh.
    schedule(&CMenuTitle::dtMoney, 0.0f);
}

void CMenuTitle::dtMoney(float) {
    // Unscheduling itself makes this a single run; otherwise it would repeat every frame. The
    // counts are read now, so changes made since the request are included.
    unschedule(&CMenuTitle::dtMoney);
    CSaveData* save = GetSaveData();
    SetNumber(m_pMoney, save->nMoney);
    SetNumber(m_pDiamond, save->nDiamond);
}

// The level is stored and the record saved before the scene is replaced, so the battle starts with
// both in place.
void CMenuTitle::InGame(int level) {
    g_nMapChoose = level;
    GetUmeng()->InMap(5, level);
    GetSaveData()->SaveData();
    eng::Director::getInstance()->replaceScene(GetShellScenes()->GameScene());
}

void CMenuTitle::onBackKey() {
    // Only while the bar is up: over the start screen or the help pages back is theirs.
    if (isVisible()) SetUiBack();
}
