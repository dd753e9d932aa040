#pragma once
// The start screen: the title picture with the start button and the ways to the
// settings, help, daily reward and announcement. Back on this screen quits.

#include "menus/MenuBase.h"

namespace eng::ui {
class TouchGroup;
class Widget;
} // namespace eng::ui

class CMenuKaiShi : public CMenuBase {
public:
    static constexpr const char* kLayoutFile = "ui/kaishi.ExportJson";
    static constexpr const char* kAnimFile = "kaishi.ExportJson";
    static constexpr const char* kAnimName = "Animation0";
    // Where the about button is parked: past the right edge, out of reach.
    static constexpr float kAboutParkX = 956.0f;
    static constexpr float kAboutParkY = 40.0f;

    static CMenuKaiShi* create();
    ~CMenuKaiShi() override;

    // Plays the title animation, then opens.
    void OpenOn() override;
    // The pop-ups over the start screen switch it off while they are up.
    void SetUiEnable(bool enable);
    bool IsUiEnable() const { return m_bUiEnable; }

    void onBackKey() override;
    void onExit() override;

    eng::ui::Widget* GetLayout() const { return m_pRoot; }
    eng::ui::TouchGroup* GetUiLayer() const { return m_pUiLayer; }

private:
    CMenuKaiShi();

    eng::ui::TouchGroup* m_pUiLayer = nullptr;
    eng::ui::Widget* m_pRoot = nullptr;
    bool m_bUiEnable = false;
    bool m_bKeyRegistered = false;
};

CMenuKaiShi* GetMenuKaiShi();
