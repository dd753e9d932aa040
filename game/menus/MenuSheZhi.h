#pragma once
// Settings: the music switch and the sound-effects switch.

#include "menus/MenuBase.h"

namespace eng::ui {
class Widget;
}

class CMenuSheZhi : public CMenuBase {
public:
    static constexpr const char* kLayoutFile = "ui/shezhi.ExportJson";

    static CMenuSheZhi* create();
    ~CMenuSheZhi() override;

    // Shows the on or off indicator of each switch.
    void UpdataState();
    // The close button and the back key: the start screen comes back on.
    void CloseAndBack();
    void onBackKey() override;

    bool IsMusicOpen() const { return m_bMusic; }
    bool IsSoundOpen() const { return m_bSound; }
    eng::ui::Widget* GetLayout() const { return m_pRoot; }

private:
    CMenuSheZhi();

    eng::ui::Widget* m_pRoot = nullptr;
    eng::ui::Widget* m_pMusicOn = nullptr;
    eng::ui::Widget* m_pMusicOff = nullptr;
    eng::ui::Widget* m_pSoundOn = nullptr;
    eng::ui::Widget* m_pSoundOff = nullptr;
    // Copied from the switches once, when the panel is built.
    bool m_bMusic = true;
    bool m_bSound = true;
};

CMenuSheZhi* GetMenuSheZhi();
