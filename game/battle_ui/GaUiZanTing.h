#pragma once
// The pause panel: continue, restart the level, quit to the menus, and a sound
// switch that starts on in every battle.

#include "engine/scene/Layer.h"

namespace eng::ui {
class TouchGroup;
class Widget;
} // namespace eng::ui

class CGaUiZanTing : public eng::Layer {
public:
    static constexpr const char* kLayoutFile = "ui/zanting.ExportJson";

    static CGaUiZanTing* create();
    ~CGaUiZanTing() override;

    void OpenOn();
    void CloseOn();
    // Flips the sound flag and passes it to the music and the effects.
    void ChangeSound();

    bool IsSoundOn() const { return m_bSound; }
    eng::ui::Widget* GetLayout() const { return m_pRoot; }

private:
    CGaUiZanTing();
    void SetTouches(bool enabled);
    void OnWidget(int which);

    eng::ui::TouchGroup* m_pGroup = nullptr;
    eng::ui::Widget* m_pRoot = nullptr;
    eng::ui::Widget* m_pWidget[4] = {};
    bool m_bSound = true;
};

// The pause panel of this battle, created on first call.
CGaUiZanTing* GetGaUiZanTing();
