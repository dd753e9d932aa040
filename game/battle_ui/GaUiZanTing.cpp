/*
 * Handles the four controls of the panel shown over a paused battle. The release of a widget
 * reaches OnWidget, which resumes the battle, restarts it, leaves for the menus or flips the
 * sound. Closing only hides the panel and turns its touches off, so the same object serves again
 * and keeps its sound flag. The static pointer follows the newest panel and is cleared when that
 * one is destroyed.
 */
#include "battle_ui/GaUiZanTing.h"

#include "audio/GameVoice.h"
#include "audio/VoiceControl.h"
#include "battle/GameAll.h"
#include "battle_ui/GameUi.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/ui/GUIReader.h"
#include "engine/ui/Helper.h"
#include "engine/ui/TouchGroup.h"
#include "engine/ui/Widget.h"
#include "menus/ShellScenes.h"
#include "record/SaveData.h"

namespace {
CGaUiZanTing* s_pGaUiZanTing = nullptr;
constexpr const char* kWidgetName[4] = {"Button_jixu", "Button_chongkai", "Button_tuichu",
                                        "CheckBox_shengyin"};
enum { kJiXu = 0, kChongKai = 1, kTuiChu = 2, kShengYin = 3 };
} // namespace

CGaUiZanTing* GetGaUiZanTing() {
    if (!s_pGaUiZanTing) s_pGaUiZanTing = CGaUiZanTing::create();
    return s_pGaUiZanTing;
}

CGaUiZanTing* CGaUiZanTing::create() {
    auto* panel = new CGaUiZanTing();
    panel->autorelease();
    return panel;
}

CGaUiZanTing::CGaUiZanTing() {
    s_pGaUiZanTing = this;
    m_bSound = true;
    m_pRoot = eng::ui::GUIReader::getInstance()->widgetFromJsonFile(kLayoutFile);
    if (!m_pRoot) {
        eng::LogError("pause panel: layout %s could not be built", kLayoutFile);
        return;
    }
    m_pGroup = eng::ui::TouchGroup::create();
    m_pGroup->addWidget(m_pRoot);
    addChild(m_pGroup);
    for (int i = 0; i < 4; ++i) {
        // A missing widget is logged and stays null, so the other controls still work; SetTouches
        // skips the null entries.
        m_pWidget[i] = eng::ui::Helper::seekWidgetByName(m_pRoot, kWidgetName[i]);
        if (!m_pWidget[i]) {
            eng::LogError("pause panel: widget %s is missing from its layout", kWidgetName[i]);
            continue;
        }
        m_pWidget[i]->addTouchEventListener([this, i](eng::ui::Widget*, eng::ui::TouchEventType type) {
            if (type == eng::ui::TouchEventType::Ended) OnWidget(i);
        });
    }
}

CGaUiZanTing::~CGaUiZanTing() {
    if (s_pGaUiZanTing == this) s_pGaUiZanTing = nullptr;
}

// Layer, touch group and widgets are switched together, so the hidden panel takes no taps meant
// for the battle under it.
void CGaUiZanTing::SetTouches(bool enabled) {
    setTouchEnabled(enabled);
    if (m_pGroup) m_pGroup->setTouchEnabled(enabled);
    for (eng::ui::Widget* w : m_pWidget)
        if (w) w->setTouchEnabled(enabled);
}

void CGaUiZanTing::OpenOn() {
    setVisible(true);
    SetTouches(true);
}

void CGaUiZanTing::CloseOn() {
    setVisible(false);
    SetTouches(false);
}

void CGaUiZanTing::ChangeSound() {
    m_bSound = !m_bSound;
    CGameVoice* voice = GetGameVoice();
    voice->SetMusicIsOpen(m_bSound);
    voice->SetSoundIsOpen(m_bSound);
}

void CGaUiZanTing::OnWidget(int which) {
    GetVoiceControl()->ShowGameButton();
    eng::Director* director = eng::Director::getInstance();
    switch (which) {
    case kJiXu:
        CloseOn();
        // SetPauseGame turned the pause button off when it opened this panel, so it has to come
        // back on here or the player could not tap it again.
        if (CGameUi* hud = PeekGameUi()) hud->SetCanTouch(true);
        if (CGameAll* all = PeekGameAll()) all->PauseGame(false);
        break;
    case kChongKai:
        // The old battle is held paused until the loading scene takes over.
        if (CGameAll* all = PeekGameAll()) all->PauseGame(true);
        director->replaceScene(GetShellScenes()->LoadScene());
        break;
    case kTuiChu:
        // The battle is abandoned: no results, but the items used in it stay used.
        GetSaveData()->SaveData();
        director->replaceScene(GetShellScenes()->MenuScene(true));
        break;
    default:
        ChangeSound();
        break;
    }
}
