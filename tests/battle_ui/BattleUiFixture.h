#pragma once
// Battle interface tests: the real battle scene with the game's own battle
// interface installed (not the battle tests' recorder), taps on widgets by name
// through the real touch dispatcher, and the record read back from the store.

#include "../battle/BattleFixture.h"

#include "audio/VoiceControl.h"
#include "battle_ui/GaUiBattle.h"
#include "battle_ui/GameUi.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/Widget.h"
#include "widgets/NodeZelDialog.h"

#include <string>

class BattleUiFixture : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        SetBattleUi(nullptr);
        g_bgMusic[0] = g_bgMusic[1] = 1;
    }
    void TearDown() override {
        BattleFixture::TearDown();
        SetBattleUi(nullptr);
        g_bgMusic[0] = g_bgMusic[1] = 1;
    }
    static eng::SilentAudioBackend& audio() { return *eng::AudioEngine::instance().recorder(); }
    // A battle with the tutorial already finished unless the test says otherwise.
    CGameScene* Battle(int level, int teachStep = 27, const std::string& fixture = "quiet") {
        Record()->cTeachStep = static_cast<uint8_t>(teachStep);
        Record()->SaveData();
        CGameScene* scene = StartBattle(level, fixture);
        Frames(1);
        return scene;
    }
    static CGameUi* Hud() { return PeekGameUi(); }
    static eng::ui::Widget* Find(eng::Node* panel, const std::string& name) {
        return eng::ui::Helper::seekWidgetByName(panel, name);
    }
    static std::string Text(eng::Node* panel, const std::string& name) {
        auto* label = dynamic_cast<eng::ui::TextAtlas*>(Find(panel, name));
        return label ? label->getStringValue() : "<missing " + name + ">";
    }
    static int Percent(eng::Node* panel, const std::string& name) {
        auto* bar = dynamic_cast<eng::ui::LoadingBar*>(Find(panel, name));
        return bar ? bar->getPercent() : -1;
    }
    static eng::Vec2 CentreOf(eng::ui::Widget* w) {
        eng::Size s = w->getContentSize();
        return w->convertToWorldSpace({s.width / 2, s.height / 2});
    }
    // A finger down and up on the named widget, each on its own frame.
    static void Tap(eng::Node* panel, const std::string& name) {
        eng::ui::Widget* w = Find(panel, name);
        ASSERT_NE(w, nullptr) << name;
        eng::Vec2 p = CentreOf(w);
        TouchBegan(p);
        Frames(1);
        TouchEnded(p);
        Frames(1);
    }
    static void Back() {
        Director()->injectBackKey();
        Frames(1);
    }
    // The record as stored, read back afresh.
    static CSaveData* Stored() {
        DestroySaveData();
        return GetSaveData();
    }
    // What the toast shows once its next frame has run.
    static std::string Toast() {
        Frames(1);
        CNodeZelDialog* toast = GetNodeZelDialog();
        return toast->IsShown() ? toast->GetLabel()->getString() : "";
    }
};
