#pragma once
// The announcement: one long picture in a scroll view, shown over the start
// screen at every cold start.

#include "menus/MenuBase.h"

namespace eng::ui {
class ScrollView;
class Widget;
} // namespace eng::ui

class CMenuGongGao : public CMenuBase {
public:
    static constexpr const char* kLayoutFile = "ui/gonggao.ExportJson";
    static constexpr const char* kPictureFile = "Pic/huodong.png";
    static constexpr float kInnerWidth = 450.0f;
    static constexpr float kInnerHeight = 2010.0f;
    static constexpr float kPictureX = 226.0f;
    static constexpr float kPictureY = 950.0f;

    static CMenuGongGao* create();
    ~CMenuGongGao() override;

    // Open and close switch the start screen off and on again.
    void OpenOn() override;
    void CloseOn() override;
    void onBackKey() override;

    eng::ui::Widget* GetLayout() const { return m_pRoot; }
    eng::ui::ScrollView* GetScrollView() const { return m_pScroll; }

private:
    CMenuGongGao();

    eng::ui::Widget* m_pRoot = nullptr;
    eng::ui::ScrollView* m_pScroll = nullptr;
};

CMenuGongGao* GetMenuGongGao();
