/*
 * Runs the weapon page: one picture per weapon in a shared batch, a clipped showcase of its fire,
 * and the price, level and attack labels. m_cChoose is the weapon on view, which may be one the
 * player doesn't own; the record's cGunChoose is the weapon in use and follows only when the
 * viewed one is owned. Flipping and buying both end in GetNeedMoney, which redraws the labels and
 * buttons and leaves in m_nMoney the price that LevelUp charges next.
 */
#include "menus/MenuWuQi.h"

#include "analytics/Umeng.h"
#include "data/GameData.h"
#include "data/GameText.h"
#include "data/Saturate.h"
#include "data/Globals.h"
#include "engine/actions/Hide.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Sequence.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/ui/ActionManagerEx.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Widget.h"
#include "menus/MenuBase.h"
#include "menus/MenuTitle.h"
#include "record/SaveData.h"
#include "squad/MenuShowBullet.h"
#include "widgets/NodeZelDialog.h"
#include "menus/MenuZhuJue.h"

#include <cstdio>

namespace {
CMenuWuQi* s_pMenuWuQi = nullptr;
}

CMenuWuQi* GetMenuWuQi() {
    if (!s_pMenuWuQi) s_pMenuWuQi = CMenuWuQi::create();
    return s_pMenuWuQi;
}

CMenuWuQi* CMenuWuQi::create() {
    auto* page = new CMenuWuQi();
    page->autorelease();
    return page;
}

CMenuWuQi::CMenuWuQi() {
    s_pMenuWuQi = this;
    CSaveData* save = GetSaveData();
    CGameData* data = GetGameData();
    m_cChoose = static_cast<uint8_t>(save->GunChoose());
    m_cLastChoose = m_cChoose;
    m_cShowValue = static_cast<uint8_t>(save->RoleChoose());
    for (int g = 0; g < kGuns; ++g)
        m_nLevelMax[g] = data->m_PlayerBullet[g].LevelAmount;

    LoadLayout(kLayoutFile);
    // During the tutorial the left and buy buttons do nothing, while the right and upgrade buttons
    // ask their own tutorial gates, so a step can let them through.
    CMenuBase::Bind(m_pRoot, "Button_zuo", [this] {
        if (!g_bTeach) ChangeChoose(false);
    });
    CMenuBase::Bind(m_pRoot, "Button_you", [this] {
        if (CMenuBase::TeachEndOnce(11)) ChangeChoose(true);
    });
    m_pBuy = CMenuBase::Bind(m_pRoot, "Button_goumai", [this] {
        if (!g_bTeach) Buy();
    });
    m_pUp = CMenuBase::Bind(m_pRoot, "Button_shengji", [this] {
        if (CMenuBase::TeachEndOnce(10)) LevelUp();
    });
    m_pName = CMenuBase::Seek(m_pRoot, "text_mingzi");
    m_pInfo = CMenuBase::Seek(m_pRoot, "text_miaoshu");
    m_pCost = CMenuBase::Seek(m_pRoot, "jinbi_0");
    m_pLevel = CMenuBase::Seek(m_pRoot, "LV_dangqian_2");
    m_pTop = CMenuBase::Seek(m_pRoot, "LV_shangxian_0");
    m_pAttack = CMenuBase::Seek(m_pRoot, "shuzhi_gongjili");
    m_pAttackBar = CMenuBase::Seek(m_pRoot, "wuqi_LoadingBar_gongji_1");

    eng::ui::Widget* place = CMenuBase::Seek(m_pRoot, "zhanwei");
    m_pBatch = eng::SpriteBatchNode::create("plist/MenuUi.pvr.ccz", 29);
    // The batch sits on the layout's placeholder, so a picture at (0, 0) is in place and the
    // slides can use offsets from there.
    m_pBatch->setPosition(CMenuBase::PosIn(this, place));
    if (place) m_pBatch->setScale(place->getScaleX());
    addChild(m_pBatch, 1);
    for (int g = 0; g < kGuns; ++g) {
        char name[32];
        std::snprintf(name, sizeof name, "MU_Gun_%d.png", g + 1);
        m_pGun[g] = eng::Sprite::createWithSpriteFrameName(name);
        m_pGun[g]->setAnchorPoint({0.5f, 0.5f});
        m_pGun[g]->setVisible(false);
        m_pLock[g] = eng::Sprite::createWithSpriteFrameName("MU_Lock.png");
        m_pLock[g]->setPosition(m_pGun[g]->getContentSize().width / 2, 100.0f);
        // As a child of the picture, the lock slides and hides with it; its x is half the
        // picture's width, which centres it.
        m_pGun[g]->addChild(m_pLock[g]);
        m_pBatch->addChild(m_pGun[g]);
    }
    m_pGun[m_cChoose]->setVisible(true);
    // The order matters: the showcase needs the clip node, and GetNeedMoney needs the locks, the
    // level caps and the widgets found above.
    CreateSmallPlayer();
    AddSmallBullet();
    GetNeedMoney();
    eng::ui::ActionManagerEx::getInstance()->playActionByName(kAnimFile, "Animation0");
}

CMenuWuQi::~CMenuWuQi() {
    if (s_pMenuWuQi == this) s_pMenuWuQi = nullptr;
}

// LevelUp saves for itself, but a weapon chosen by flipping is only set in memory until the page
// is hidden.
void CMenuWuQi::SetShow(bool show) {
    CMenuShopPage::SetShow(show);
    if (!show) GetSaveData()->SaveData();
}

// The stencil is a filled square of kClipSize, and without inversion only what lies inside it is
// drawn. The content size and the middle anchor put the centre of the square, not its corner, at
// the clip position.
void CMenuWuQi::CreateSmallPlayer() {
    eng::DrawNode* stencil = eng::DrawNode::create();
    const eng::Vec2 box[4] = {{0, 0}, {kClipSize, 0}, {kClipSize, kClipSize}, {0, kClipSize}};
    stencil->drawPolygon(box, 4, {1, 1, 1, 1}, 0.0f, {1, 1, 1, 1});
    m_pClip = eng::ClippingNode::create(stencil);
    m_pClip->setContentSize({kClipSize, kClipSize});
    m_pClip->setAnchorPoint({0.5f, 0.5f});
    m_pClip->setPosition(kClipX, kClipY);
    m_pClip->setInverted(false);
    addChild(m_pClip, 2);
}

// The old showcase is removed before the new one is made, so there is one at a time. It stands in
// the middle of the 200-point box, at x 100, 50 points above its bottom.
void CMenuWuQi::AddSmallBullet() {
    if (!m_pClip) return;
    m_pClip->removeAllChildren(true);
    m_pShow = CMenuShowBullet::MenuShowBullet(m_cShowValue, GetGameData()->m_PlayerBullet[m_cChoose], true);
    m_pClip->addChild(m_pShow);
    m_pShow->SetPos({kClipSize / 2, 50.0f});
}

// Works out the price for the viewed weapon and redraws the page to match. Level 0 means not
// owned: the lock and the buy button show, and the price comes from kPrice, such as 26000 for
// index 2. An owned weapon shows the upgrade button and UpgradeCost of its level, until the top
// level hides both button and price.
int CMenuWuQi::GetNeedMoney() {
    CSaveData* save = GetSaveData();
    const sPlayerBulletAtt& row = GetGameData()->m_PlayerBullet[m_cChoose];
    const int level = save->GunLevel(m_cChoose);
    const int top = m_nLevelMax[m_cChoose];
    m_cLevel = static_cast<uint8_t>(level);
    m_pLock[m_cChoose]->setVisible(level == 0);
    m_nMoney = CMenuZhuJue::UpgradeCost(level);
    if (level > 0) {
        CMenuBase::SetShown(m_pBuy, false);
        CMenuBase::SetShown(m_pUp, true);
        if (m_pCost) m_pCost->setVisible(true);
        if (level >= top) {
            CMenuBase::SetShown(m_pUp, false);
            if (m_pCost) m_pCost->setVisible(false);
        }
    } else {
        CMenuBase::SetShown(m_pBuy, true);
        CMenuBase::SetShown(m_pUp, false);
        if (m_pCost) m_pCost->setVisible(true);
        m_nMoney = kPrice[m_cChoose];
    }
    CMenuBase::SetText(m_pName, g_szGunName[m_cChoose]);
    CMenuBase::SetText(m_pInfo, g_szGunInfo[m_cChoose]);
    CMenuBase::SetNumber(m_pCost, m_nMoney);
    CMenuBase::SetNumber(m_pLevel, level);
    CMenuBase::SetNumber(m_pTop, top);
    const int attack = SaturatedLevelled(row.Damage, level, row.DamageAdd);
    CMenuBase::SetNumber(m_pAttack, attack);
    // The cast also covers a missing widget or one that is no bar. An attack of 50 with a
    // DamageMax of 200 fills 25 percent; a DamageMax of 0 gives an empty bar instead of a division
    // by zero.
    if (auto* bar = dynamic_cast<eng::ui::LoadingBar*>(m_pAttackBar))
        bar->setPercent(row.DamageMax > 0
                            ? static_cast<float>(attack) / static_cast<float>(row.DamageMax) * 100.0f
                            : 0.0f);
    return m_nMoney;
}

// Flips with wrap-around, then refreshes the showcase and the labels, which both read the new
// m_cChoose.
void CMenuWuQi::ChangeChoose(bool next) {
    m_cLastChoose = m_cChoose;
    // Adding kGuns - 1 steps back without going negative: from 0, (0 + 6) % 7 is 6, and forward
    // from 6, 7 % 7 is 0.
    m_cChoose = static_cast<uint8_t>((m_cChoose + (next ? 1 : kGuns - 1)) % kGuns);

    eng::Sprite* old = m_pGun[m_cLastChoose];
    // On a quick flip back, a picture may still be sliding out with a Hide pending. Stopping its
    // actions keeps that Hide from making the returning weapon vanish.
    old->stopAllActions();
    old->runAction(eng::Sequence::create(eng::MoveTo::create(kSlideTime, {next ? -kSlide : kSlide, 0.0f}),
                                         eng::Hide::create()));
    eng::Sprite* now = m_pGun[m_cChoose];
    now->stopAllActions();
    now->setVisible(true);
    // The new picture enters from the side opposite to the old one's exit: for next, the old goes
    // to -480 while the new starts at 480.
    now->setPosition(next ? kSlide : -kSlide, 0.0f);
    now->runAction(eng::MoveTo::create(kSlideTime, {0.0f, 0.0f}));

    AddSmallBullet();
    GetNeedMoney();
    CSaveData* save = GetSaveData();
    // A locked weapon can be viewed, but the record keeps the last owned one as the weapon in use.
    if (save->GunLevel(m_cChoose) > 0) save->cGunChoose = m_cChoose;
}

// Buying is the step from level 0 to 1, so one path serves both. The price is the one GetNeedMoney
// last stored, so that must have run since the last flip or level change. With 8999 gold, a weapon
// priced 9000 is refused before anything changes.
bool CMenuWuQi::LevelUp() {
    CSaveData* save = GetSaveData();
    const int level = save->GunLevel(m_cChoose);
    if (level > 0 && level >= m_nLevelMax[m_cChoose]) return false;
    if (save->nMoney < m_nMoney) return false;
    const int cost = m_nMoney;
    // The gold is taken before the level rises, so a refused payment gives no upgrade.
    if (!save->AddMoney(-cost)) return false;
    GetNodeZelDialog()->Show(1);
    // A newly bought weapon becomes the one in use; an upgrade leaves the choice alone.
    if (level == 0) save->cGunChoose = m_cChoose;
    save->cGunLevel[m_cChoose] = static_cast<uint8_t>(level + 1);
    GetUmeng()->UseMoney(cost);
    save->SaveData();
    GetMenuTitle()->UpdataMoney();
    // Runs after the level has changed, so the labels, the buttons and the stored price fit the
    // next upgrade.
    GetNeedMoney();
    return true;
}
