/*
 * Shows a tall announcement picture in a scroll view. OpenOn and CloseOn override the base pair to
 * switch the start screen's UI off and on again, so the panel must be closed through CloseOn;
 * CloseBase alone would leave the start screen disabled.
 */
#include "menus/MenuGongGao.h"

#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widget.h"
#include "menus/MenuKaiShi.h"
#include "menus/MenuMeiRi.h"

namespace {
CMenuGongGao* s_pMenuGongGao = nullptr;
}

CMenuGongGao* GetMenuGongGao() {
    if (!s_pMenuGongGao) s_pMenuGongGao = CMenuGongGao::create();
    return s_pMenuGongGao;
}

CMenuGongGao* CMenuGongGao::create() {
    auto* panel = new CMenuGongGao();
    panel->autorelease();
    return panel;
}

CMenuGongGao::CMenuGongGao() {
    s_pMenuGongGao = this;
    setKeypadEnabled(true);
    AddLayout(kLayoutFile, &m_pRoot);
    m_pScroll = dynamic_cast<eng::ui::ScrollView*>(FindWidget(m_pRoot, "ScrollView_gundong"));
    if (m_pScroll) {
        m_pScroll->setInnerContainerSize({kInnerWidth, kInnerHeight});
        eng::ui::ImageView* picture = eng::ui::ImageView::create(kPictureFile);
        picture->setPosition(kPictureX, kPictureY);
        m_pScroll->addChild(picture);
    }
    BindButton(m_pRoot, "Button_guanbi", [this] {
        // Closing first means the start screen is enabled again before CanGet runs.
        CloseOn();
        GetMenuMeiRi()->CanGet();
    });
}

CMenuGongGao::~CMenuGongGao() {
    if (s_pMenuGongGao == this) s_pMenuGongGao = nullptr;
}

void CMenuGongGao::OpenOn() {
    OpenBase();
    GetMenuKaiShi()->SetUiEnable(false);
}

void CMenuGongGao::CloseOn() {
    CloseBase();
    GetMenuKaiShi()->SetUiEnable(true);
}

void CMenuGongGao::onBackKey() {
    // A hidden panel still exists; without this check the key would enable the start screen's UI
    // out of turn.
    if (isVisible()) CloseOn();
}
