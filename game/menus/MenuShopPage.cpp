/*
 * Loads a page's layout into its own touch group and turns a sideways drag into a ChangeChoose
 * call. SetShow keeps the visibility, the layout's touches and m_bShow in step, and a hidden page
 * refuses swipes.
 */
#include "menus/MenuShopPage.h"

#include "data/Globals.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/ui/GUIReader.h"
#include "engine/ui/TouchGroup.h"
#include "engine/ui/Widget.h"

CMenuShopPage::CMenuShopPage() {
    setTouchPriority(kSwipePriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
}

void CMenuShopPage::LoadLayout(const char* file) {
    m_pRoot = eng::ui::GUIReader::getInstance()->widgetFromJsonFile(file);
    // On failure both pointers stay null, which SetShow allows for.
    if (!m_pRoot) {
        eng::LogError("shop page: layout %s could not be built", file);
        return;
    }
    m_pUiLayer = eng::ui::TouchGroup::create();
    m_pUiLayer->addWidget(m_pRoot);
    addChild(m_pUiLayer);
}

void CMenuShopPage::SetShow(bool show) {
    setVisible(show);
    if (m_pUiLayer) m_pUiLayer->setTouchEnabled(show);
    m_bShow = show;
}

bool CMenuShopPage::onTouchBegan(const eng::Touch& touch) {
    if (g_bTeach || !m_bShow) return false;
    const eng::Vec2 p = touch.getLocation();
    // Flips y to run downwards: y = 550 gives 250, the top edge of the area.
    const float viewY = kViewHeight - p.y;
    if (p.x < 0.0f || p.x > kAreaWidth || viewY < kAreaTop || viewY > kAreaTop + kAreaHeight) return false;
    m_fTouchX = p.x;
    m_bMoved = false;
    return true;
}

void CMenuShopPage::onTouchMoved(const eng::Touch& touch) {
    if (!m_bShow || m_bMoved) return;
    const float x = touch.getLocation().x;
    const float d = x - m_fTouchX;
    // A drag of more than 50 to the left means next, to the right previous; exactly 50 does
    // nothing yet.
    if (d < -kSwipeMin)
        ChangeChoose(true);
    else if (d > kSwipeMin)
        ChangeChoose(false);
    else
        return;
    m_fTouchX = x;
    // Blocks further flips until onTouchBegan clears it for a new touch.
    m_bMoved = true;
}
