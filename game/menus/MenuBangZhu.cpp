/*
 * Shows one help picture and its caption at a time. The constructor loads the pictures hidden at
 * the layout's placeholder; paging then only toggles visibility, with m_nPage naming the page on
 * show. The return button and the back key both leave through BackToStart.
 */
#include "menus/MenuBangZhu.h"

#include "data/GameText.h"
#include "engine/base/Log.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "menus/MenuKaiShi.h"

#include <string>

namespace {
CMenuBangZhu* s_pMenuBangZhu = nullptr;
}

CMenuBangZhu* GetMenuBangZhu() {
    // The destructor clears the pointer, so a call after the panel is gone builds a fresh one.
    if (!s_pMenuBangZhu) s_pMenuBangZhu = CMenuBangZhu::create();
    return s_pMenuBangZhu;
}

CMenuBangZhu* CMenuBangZhu::create() {
    auto* panel = new CMenuBangZhu();
    panel->autorelease();
    return panel;
}

std::string CMenuBangZhu::PictureFile(int page) {
    return "Pic/Help_" + std::to_string(page + 1) + ".jpg";
}

CMenuBangZhu::CMenuBangZhu() {
    s_pMenuBangZhu = this;
    setKeypadEnabled(true);
    m_nPage = 0;
    AddLayout(kLayoutFile, &m_pRoot);
    eng::ui::Widget* back = FindWidget(m_pRoot, "beijing");
    eng::ui::Widget* spot = FindWidget(m_pRoot, "tupian1");
    m_pCaption = dynamic_cast<eng::ui::Text*>(FindWidget(m_pRoot, "text_neirong"));
    if (back && spot) {
        for (int page = 0; page < kPages; ++page) {
            eng::ui::ImageView* picture = eng::ui::ImageView::create(PictureFile(page));
            picture->setPosition(spot->getPosition());
            picture->setVisible(false);
            back->addChild(picture, spot->getZOrder());
            m_pPicture[page] = picture;
        }
    }
    ShowPage();

    BindButton(m_pRoot, "Button_fanhui", [this] { BackToStart(); });
    BindButton(m_pRoot, "Button_zuo", [this] { ChangePage(true); });
    BindButton(m_pRoot, "Button_you", [this] { ChangePage(false); });
}

CMenuBangZhu::~CMenuBangZhu() {
    if (s_pMenuBangZhu == this) s_pMenuBangZhu = nullptr;
}

eng::ui::Widget* CMenuBangZhu::GetPicture(int page) const {
    return page >= 0 && page < kPages ? m_pPicture[page] : nullptr;
}

void CMenuBangZhu::ShowPage() {
    // A picture is null when the layout lacked its background or placeholder; the caption still
    // changes then.
    if (m_pPicture[m_nPage]) m_pPicture[m_nPage]->setVisible(true);
    if (m_pCaption) m_pCaption->setText(g_szHelpText[m_nPage]);
}

void CMenuBangZhu::ChangePage(bool backwards) {
    // Hide the old picture before m_nPage moves, or it would stay visible along with the new one.
    if (m_pPicture[m_nPage]) m_pPicture[m_nPage]->setVisible(false);
    // Adding kPages - 1 steps back without going negative: from page 0, (0 + 4) % 5 = 4.
    m_nPage = backwards ? (m_nPage + kPages - 1) % kPages : (m_nPage + 1) % kPages;
    ShowPage();
}

void CMenuBangZhu::BackToStart() {
    CloseOn();
    GetMenuKaiShi()->OpenOn();
}

void CMenuBangZhu::onBackKey() {
    // A closed panel still exists, so a key press must be ignored while it is hidden.
    if (isVisible()) BackToStart();
}
