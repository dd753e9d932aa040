/*
 * Builds the start panel on first request, wires its buttons to the other menus and ends the game
 * on the back key. The constructor publishes the panel through s_pMenuKaiShi, so GetMenuKaiShi()
 * hands out that same object until it is destroyed. m_bUiEnable gates the back key and, together
 * with visibility, the touches. The daily reward pop-up clears it through SetUiEnable() while it
 * is up and sets it again when it closes.
 */
#include "menus/MenuKaiShi.h"

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/ui/ActionManagerEx.h"
#include "engine/ui/TouchGroup.h"
#include "engine/ui/Widget.h"
#include "menus/MenuBangZhu.h"
#include "menus/MenuGongGao.h"
#include "menus/MenuMeiRi.h"
#include "menus/MenuSheZhi.h"
#include "menus/MenuTitle.h"
#include "record/SaveData.h"

namespace {
CMenuKaiShi* s_pMenuKaiShi = nullptr;
}

CMenuKaiShi* GetMenuKaiShi() {
    if (!s_pMenuKaiShi) s_pMenuKaiShi = CMenuKaiShi::create();
    return s_pMenuKaiShi;
}

CMenuKaiShi* CMenuKaiShi::create() {
    auto* panel = new CMenuKaiShi();
    panel->autorelease();
    return panel;
}

CMenuKaiShi::CMenuKaiShi() {
    s_pMenuKaiShi = this;
    // Straight into the dispatcher, not on entering the scene: the title bar
    // registers when it enters, and this screen must hear the back key first.
    m_bKeyRegistered = eng::Director::getInstance()->getKeyDispatcher().addHandler(this);

    // Back does nothing until SetUiEnable(true) is called, because onBackKey() needs this flag as
    // well as visibility.
    m_bUiEnable = false;
    m_pUiLayer = AddLayout(kLayoutFile, &m_pRoot);
    eng::ui::ActionManagerEx::getInstance()->playActionByName(kAnimFile, kAnimName);

    BindButton(m_pRoot, "Button_kaishi", [this] {
        CloseOn();
        GetMenuTitle()->OpenOn();
    });
    BindButton(m_pRoot, "Button_shezhi", [this] {
        GetMenuSheZhi()->OpenOn();
        SetUiEnable(false);
    });
    BindButton(m_pRoot, "Button_bangzhu", [this] {
        CloseOn();
        GetMenuBangZhu()->OpenOn();
    });
    BindButton(m_pRoot, "Button_meiri", [] { GetMenuMeiRi()->OpenOn(); });
    eng::ui::Widget* notice = BindButton(m_pRoot, "Button_gonggao", [] { GetMenuGongGao()->OpenOn(); });
    eng::ui::Widget* about = BindButton(m_pRoot, "Button_guanyu", [] { GetSaveData()->OnMoreGames(); });

    // The announcement takes the about button's place; about leaves the screen.
    if (notice && about) notice->setPosition(about->getPosition());
    // Must follow the announcement's move, which reads the old position; the other way round both
    // buttons would end up parked.
    if (about) about->setPosition(kAboutParkX, kAboutParkY);
}

CMenuKaiShi::~CMenuKaiShi() {
    // The pointer owns nothing, so it is cleared only if no newer panel has replaced it.
    if (s_pMenuKaiShi == this) s_pMenuKaiShi = nullptr;
}

void CMenuKaiShi::onExit() {
    // The flag keeps the handler from being removed twice if the panel leaves the scene more than
    // once.
    if (m_bKeyRegistered) {
        m_bKeyRegistered = false;
        eng::Director::getInstance()->getKeyDispatcher().removeHandler(this);
    }
    CMenuBase::onExit();
}

void CMenuKaiShi::OpenOn() {
    eng::ui::ActionManagerEx::getInstance()->playActionByName(kAnimFile, kAnimName);
    OpenBase();
}

void CMenuKaiShi::SetUiEnable(bool enable) {
    m_bUiEnable = enable;
    // A closed screen stays deaf whatever the pop-ups say; opening it turns touches back on.
    if (m_pUiLayer) m_pUiLayer->setTouchEnabled(enable && isVisible());
}

void CMenuKaiShi::onBackKey() {
    for (int i = 0; i < 11; ++i)
        eng::Log("tuichu_________________________________________________");
    eng::Log("tuichu____%d__________________________________________", 6);
    if (isVisible() && m_bUiEnable) eng::Director::getInstance()->end();
}
