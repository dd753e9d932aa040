/*
 * Shows the revive choice and carries it out. OpenOn sets the price, wakes the panel and shows the
 * stock; the buttons then lead to FuHuo, which spends an item and resumes the battle, or to
 * GiveUp, which hands over to the results panel. The item count lives in the save data, and
 * m_nStock is only a copy read again on opening and on each revive.
 */
#include "battle_ui/GaUiFuHuo.h"

#include "analytics/Umeng.h"
#include "audio/VoiceControl.h"
#include "battle/GameAll.h"
#include "battle_ui/GaUiJieSuan.h"
#include "battle_ui/GameUi.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/TouchGroup.h"
#include "engine/ui/Widget.h"
#include "record/SaveData.h"
#include "squad/PlayerNode.h"
#include "widgets/NodeZelDialog.h"

#include <cstdio>

namespace {
CGaUiFuHuo* s_pGaUiFuHuo = nullptr;

// A missing button is passed through as null, so callers must test the pointer before using it.
// The action runs only when a touch ends on the button, after the click sound.
eng::ui::Widget* BindGameButton(eng::ui::Widget* button, std::function<void()> action) {
    if (!button) return nullptr;
    button->addTouchEventListener(
        [action = std::move(action)](eng::ui::Widget*, eng::ui::TouchEventType type) {
            if (type != eng::ui::TouchEventType::Ended) return;
            GetVoiceControl()->ShowGameButton();
            action();
        });
    return button;
}
} // namespace

CGaUiFuHuo* GetGaUiFuHuo() {
    if (!s_pGaUiFuHuo) s_pGaUiFuHuo = CGaUiFuHuo::create();
    return s_pGaUiFuHuo;
}

CGaUiFuHuo* CGaUiFuHuo::create() {
    auto* panel = new CGaUiFuHuo();
    panel->autorelease();
    return panel;
}

CGaUiFuHuo::CGaUiFuHuo() {
    s_pGaUiFuHuo = this;
    AddLayout(kLayoutFile, &m_pRoot);
    m_pFuHuo = BindGameButton(FindWidget(m_pRoot, "Button_fuhuo"), [this] { FuHuo(); });
    m_pLiBao = BindGameButton(FindWidget(m_pRoot, "Button_libao"), [this] { GiveUp(); });
    m_pStock = dynamic_cast<eng::ui::TextAtlas*>(FindWidget(m_pRoot, "shuzi"));
    // This label is fixed at 3 and hidden, in keeping with a panel that has no time limit.
    if (auto* count = dynamic_cast<eng::ui::TextAtlas*>(FindWidget(m_pRoot, "AtlasLabel_daojishi"))) {
        count->setStringValue("3");
        count->setVisible(false);
    }
    CloseOn();
}

CGaUiFuHuo::~CGaUiFuHuo() {
    if (s_pGaUiFuHuo == this) s_pGaUiFuHuo = nullptr;
}

void CGaUiFuHuo::SetButtons(bool enabled) {
    if (m_pFuHuo) m_pFuHuo->setTouchEnabled(enabled);
    if (m_pLiBao) m_pLiBao->setTouchEnabled(enabled);
}

void CGaUiFuHuo::ShowStock() {
    m_nStock = GetSaveData()->nItem[kReviveItem];
    if (!m_pStock) return;
    char text[16];
    std::snprintf(text, sizeof text, "%d", m_nStock);
    m_pStock->setStringValue(text);
}

void CGaUiFuHuo::OpenOn() {
    m_nCost = 1;
    OpenBase();
    SetButtons(true);
    setVisible(true);
    // The battle has just paused everything under the HUD.
    resumeSchedulerAndActions();
    ShowStock();
}

// The stock is read and checked before anything changes, so a refused revive leaves the battle
// paused and the panel open. With 0 items and a cost of 1 only the toast appears.
void CGaUiFuHuo::FuHuo() {
    CSaveData* save = GetSaveData();
    m_nStock = save->nItem[kReviveItem];
    if (m_nStock < m_nCost) {
        GetNodeZelDialog()->Show(kNoCoinToast);
        return;
    }
    if (CGameAll* all = PeekGameAll()) {
        all->PauseGame(false);
        all->AddBuffer(CGameAll::kBuffShield);
    }
    if (CPlayerNode* hero = PeekPlayerNode()) hero->AddHp(100.0f);
    CloseOn();
    // The item is taken after the hero is back, and the save below writes the new count. The label
    // is not refreshed because the panel is closed and OpenOn reads the stock again.
    save->nItem[kReviveItem] -= m_nCost;
    GetUmeng()->UseItem(kReviveItem, 1);
    save->SaveData();
}

void CGaUiFuHuo::GiveUp() {
    // The panel stays under the results but must not take a revive any more, or a
    // revive after giving up could settle the battle twice.
    SetButtons(false);
    SetTouchesEnabled(false);
    // A loss is settled by the results panel; its own guard ignores a second opening.
    if (CGameUi* hud = PeekGameUi()) hud->GetJieSuan()->OpenOn(false);
}
