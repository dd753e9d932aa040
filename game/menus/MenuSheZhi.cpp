/*
 * Flips the music and effects switches and passes each new value to the voice control. The panel
 * keeps its own two flags, and UpdataState turns them into on and off pictures. The close button
 * and the back key share CloseAndBack, so the start screen is enabled again either way.
 */
#include "menus/MenuSheZhi.h"

#include "audio/VoiceControl.h"
#include "engine/ui/Widget.h"
#include "menus/MenuKaiShi.h"

namespace {
CMenuSheZhi* s_pMenuSheZhi = nullptr;
}

CMenuSheZhi* GetMenuSheZhi() {
    if (!s_pMenuSheZhi) s_pMenuSheZhi = CMenuSheZhi::create();
    return s_pMenuSheZhi;
}

CMenuSheZhi* CMenuSheZhi::create() {
    auto* panel = new CMenuSheZhi();
    panel->autorelease();
    return panel;
}

CMenuSheZhi::CMenuSheZhi() {
    s_pMenuSheZhi = this;
    setKeypadEnabled(true);
    // Element 0 is the music switch and element 1 the effects switch, nonzero meaning on. Both are
    // read before UpdataState draws them.
    m_bMusic = g_bgMusic[0] != 0;
    m_bSound = g_bgMusic[1] != 0;
    AddLayout(kLayoutFile, &m_pRoot);
    m_pMusicOn = FindWidget(m_pRoot, "yinyue_1");
    m_pMusicOff = FindWidget(m_pRoot, "yinyue_2");
    m_pSoundOn = FindWidget(m_pRoot, "yinxiao_1");
    m_pSoundOff = FindWidget(m_pRoot, "yinxiao_2");
    UpdataState();

    BindButton(m_pRoot, "Button_guanbi", [this] { CloseAndBack(); });
    BindButton(m_pRoot, "Button_yinyue", [this] {
        // Flipped first, since the picture and the voice control both take the new value.
        m_bMusic = !m_bMusic;
        UpdataState();
        GetVoiceControl()->SetMusicIsOpen(m_bMusic);
    });
    BindButton(m_pRoot, "Button_yinxiao", [this] {
        m_bSound = !m_bSound;
        UpdataState();
        GetVoiceControl()->SetSoundIsOpen(m_bSound);
    });
}

CMenuSheZhi::~CMenuSheZhi() {
    if (s_pMenuSheZhi == this) s_pMenuSheZhi = nullptr;
}

void CMenuSheZhi::UpdataState() {
    // Each switch has two pictures, shown in turn; one the layout lacks is skipped.
    if (m_pMusicOn) m_pMusicOn->setVisible(m_bMusic);
    if (m_pMusicOff) m_pMusicOff->setVisible(!m_bMusic);
    if (m_pSoundOn) m_pSoundOn->setVisible(m_bSound);
    if (m_pSoundOff) m_pSoundOff->setVisible(!m_bSound);
}

void CMenuSheZhi::CloseAndBack() {
    GetMenuKaiShi()->SetUiEnable(true);
    CloseOn();
}

// Ignored while hidden, so a back press meant for another panel does not enable the start screen.
void CMenuSheZhi::onBackKey() {
    // Closing by back must switch the start screen on again too, or it would stay
    // deaf (and back would never quit) after the settings were left this way.
    if (isVisible()) CloseAndBack();
}
