#pragma once
// What the hero, weapon and partner pages of the shop hub share: a plain layer
// with its own layout, shown and hidden by the hub, and the horizontal swipe
// that flips to the next or previous choice (at most once per touch).

#include "engine/scene/Layer.h"

namespace eng::ui {
class TouchGroup;
class Widget;
} // namespace eng::ui

class CMenuShopPage : public eng::Layer {
public:
    static constexpr int kSwipePriority = 11;
    static constexpr float kSwipeMin = 50.0f;
    // The swipe area in view coordinates (origin top-left): from (0, 250), 480 x 600.
    static constexpr float kAreaTop = 250.0f;
    static constexpr float kAreaWidth = 480.0f;
    static constexpr float kAreaHeight = 600.0f;
    static constexpr float kViewHeight = 800.0f;
    static constexpr float kSlide = 480.0f;
    static constexpr float kSlideTime = 0.2f;

    // Visibility, the layout's touches and the shown flag.
    virtual void SetShow(bool show);
    virtual void ChangeChoose(bool next) = 0;
    bool IsShow() const { return m_bShow; }

    bool onTouchBegan(const eng::Touch& touch) override;
    void onTouchMoved(const eng::Touch& touch) override;

    eng::ui::Widget* GetLayout() const { return m_pRoot; }

protected:
    CMenuShopPage();
    void LoadLayout(const char* file);

    eng::ui::TouchGroup* m_pUiLayer = nullptr;
    eng::ui::Widget* m_pRoot = nullptr;
    bool m_bShow = false;
    float m_fTouchX = 0.0f;
    bool m_bMoved = false;
};
