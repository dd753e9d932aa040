#pragma once
// Menu-screen tests: the real menu scene on a fixture record, entered as after a
// battle (title bar over the hangar) or from a cold start, driven by taps, drags
// and the back key through the real dispatchers.

#include "../shell/MenuFixture.h"

#include "menus/MenuMeiRi.h"
#include "menus/MenuTitle.h"
#include "record/SaveData.h"
#include "shell/ShellRecordHooks.h"

#include <functional>
#include <memory>

class MenusTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        if (IsSkipped()) return;
        m_previousHooks = SetRecordHooks(std::make_unique<CShellRecordHooks>());
    }
    void TearDown() override {
        SetRecordHooks(std::move(m_previousHooks));
        MenuFixture::TearDown();
    }

    // The record the scene will load: today's reward taken and the tutorial done,
    // so no pop-up or tutorial gate gets in the way, then the test's own changes.
    CSaveData* Record(const std::function<void(CSaveData&)>& change = nullptr) {
        CSaveData* save = GetSaveData();
        save->nDayDate = CMenuMeiRi::TodayKey();
        save->cDayCount = 1;
        save->cTeachStep = 27;
        if (change) change(*save);
        save->SaveData();
        return save;
    }
    // A menu scene entered from a battle: it ends on the title bar over the hangar.
    void ReachHangar(const std::function<void(CSaveData&)>& change = nullptr) {
        Record(change);
        LoadMenu(true);
        frames(1);
    }
    // A finger pressed at `from`, dragged to `to` in `steps` moves, then lifted.
    static void Drag(eng::Vec2 from, eng::Vec2 to, int steps = 4) {
        director()->injectTouchBegan(1, from);
        frames(1);
        for (int i = 1; i <= steps; ++i) {
            director()->injectTouchMoved(1, from + (to - from) * (static_cast<float>(i) / steps));
            frames(1);
        }
        director()->injectTouchEnded(1, to);
        frames(1);
    }
    static void TapWidget(eng::ui::Widget* w) {
        ASSERT_NE(w, nullptr);
        TapAt(CentreOf(w));
    }
    static std::string LabelOf(eng::ui::Widget* w);

    std::unique_ptr<CRecordHooks> m_previousHooks;
};

#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"

inline std::string MenusTest::LabelOf(eng::ui::Widget* w) {
    if (auto* atlas = dynamic_cast<eng::ui::TextAtlas*>(w)) return atlas->getStringValue();
    if (auto* text = dynamic_cast<eng::ui::Text*>(w)) return text->getStringValue();
    return "<not a label>";
}
