/*
 * Keeps three shop pages as children and shows one at a time, with the same index for a tab and
 * its page. ChangePage first hides all pages and clears all tabs, then shows the chosen pair. A
 * tab event goes to OnCheckBox, which either changes the page or uses ChoiceBut to put the tab
 * marks back as they were.
 */
#include "menus/MenuShangDian.h"

#include "audio/VoiceControl.h"
#include "data/Globals.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Widget.h"
#include "menus/MenuHuoBan.h"
#include "menus/MenuWuQi.h"
#include "menus/MenuZhuJue.h"

namespace {
CMenuShangDian* s_pMenuShangDian = nullptr;
// The order must match the pages assigned to m_pPage in the constructor.
constexpr const char* kTabName[CMenuShangDian::kPages] = {"CheckBox_zhujue", "CheckBox_wuqi",
                                                          "CheckBox_huoban"};
} // namespace

CMenuShangDian* GetMenuShangDian() {
    if (!s_pMenuShangDian) s_pMenuShangDian = CMenuShangDian::create();
    return s_pMenuShangDian;
}

CMenuShangDian* CMenuShangDian::create() {
    auto* panel = new CMenuShangDian();
    panel->autorelease();
    return panel;
}

CMenuShangDian::CMenuShangDian() {
    s_pMenuShangDian = this;
    AddLayout(kLayoutFile, &m_pRoot);
    m_pPanel = FindWidget(m_pRoot, "Panel_20");
    for (int t = 0; t < kPages; ++t) {
        m_pTab[t] = dynamic_cast<eng::ui::CheckBox*>(FindWidget(m_pRoot, kTabName[t]));
        if (m_pTab[t])
            m_pTab[t]->addEventListener([this, t](eng::ui::CheckBox*, eng::ui::CheckBoxEventType type) {
                OnCheckBox(t, type == eng::ui::CheckBoxEventType::Selected);
            });
    }
    m_pPage[0] = GetMenuZhuJue();
    m_pPage[1] = GetMenuWuQi();
    m_pPage[2] = GetMenuHuoBan();
    // Adding a page as a child retains it; the weapon page, for one, is merely autoreleased by its
    // create().
    for (CMenuShopPage* page : m_pPage)
        addChild(page, 1);
    // Comes last because ChangePage calls SetShow on each page without a null check.
    ChangePage(0);
}

CMenuShangDian::~CMenuShangDian() {
    if (s_pMenuShangDian == this) s_pMenuShangDian = nullptr;
}

void CMenuShangDian::OpenOn(int page) {
    OpenBase();
    ChangePage(page);
}

void CMenuShangDian::ChangePage(int page) {
    for (int t = 0; t < kPages; ++t) {
        if (m_pTab[t]) {
            m_pTab[t]->setSelectedState(false);
            // Closed tabs lie at depth 2 and the open one at 3, so it overlaps its neighbours. The
            // parent test is needed because reorderChild works on the panel's own children.
            if (m_pPanel && m_pTab[t]->getParent() == m_pPanel) m_pPanel->reorderChild(m_pTab[t], 2);
        }
        // Hiding has a side effect: the weapon page saves the record whenever it is told to hide,
        // even if it was not showing.
        m_pPage[t]->SetShow(false);
    }
    // An index outside 0 to 2 leaves all pages hidden and the state at -1.
    if (page < 0 || page >= kPages) {
        m_nPage = -1;
        return;
    }
    m_nPage = page;
    if (m_pTab[page]) {
        m_pTab[page]->setSelectedState(true);
        if (m_pPanel && m_pTab[page]->getParent() == m_pPanel) m_pPanel->reorderChild(m_pTab[page], 3);
    }
    m_pPage[page]->SetShow(true);
}

// Sets the marks alone; page and tab depth stay as they are.
void CMenuShangDian::ChoiceBut(int tab) {
    for (int t = 0; t < kPages; ++t)
        if (m_pTab[t]) m_pTab[t]->setSelectedState(t == tab);
}

void CMenuShangDian::OnCheckBox(int tab, bool selected) {
    if (!selected) {
        // The open tab cannot be switched off.
        ChoiceBut(tab);
        return;
    }
    GetVoiceControl()->ShowMenuButton();
    if (g_bTeach) {
        // The page stays; so does the tab that shows it.
        ChoiceBut(m_nPage);
        return;
    }
    ChangePage(tab);
}
