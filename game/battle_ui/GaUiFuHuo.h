#pragma once
// The revive panel: opens when the hero dies. One revive item brings the hero
// back with full life and the shield; giving up ends the battle as a loss.
// There is no time limit: the panel waits for the player's choice.

#include "menus/MenuBase.h"

namespace eng::ui {
class TextAtlas;
class Widget;
} // namespace eng::ui

class CGaUiFuHuo : public CMenuBase {
public:
    static constexpr const char* kLayoutFile = "ui/fuhuo.ExportJson";
    static constexpr int kReviveItem = 0;
    // Toast of a revive without revive items: "复活币不足".
    static constexpr int kNoCoinToast = 2;

    static CGaUiFuHuo* create();
    ~CGaUiFuHuo() override;

    void OpenOn() override;
    void FuHuo();
    void GiveUp();

    int GetCost() const { return m_nCost; }
    eng::ui::Widget* GetLayout() const { return m_pRoot; }

private:
    CGaUiFuHuo();
    void ShowStock();
    void SetButtons(bool enabled);

    eng::ui::Widget* m_pRoot = nullptr;
    eng::ui::Widget* m_pFuHuo = nullptr;
    eng::ui::Widget* m_pLiBao = nullptr;
    eng::ui::TextAtlas* m_pStock = nullptr;
    int m_nCost = 0;
    int m_nStock = 0;
};

// The revive panel of this battle, created on first call.
CGaUiFuHuo* GetGaUiFuHuo();
