/*
 * Shows one hero at a time, slides between portraits, and sells the hero or its next level. The
 * constructor looks up the layout's widgets and makes a portrait with a lock for each hero; after
 * that m_cChoose picks the hero and m_Row holds a copy of its values. GetNeedMoney derives cost,
 * buttons, labels and bars from these and the save record, and caches the cost and shown values in
 * members. LevelUp pays from that cache, so GetNeedMoney has to run after each change of hero or
 * level.
 */
#include "menus/MenuZhuJue.h"

#include "analytics/Umeng.h"
#include "data/GameData.h"
#include "data/GameText.h"
#include "data/Saturate.h"
#include "data/Globals.h"
#include "engine/actions/MoveTo.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/ui/ActionManagerEx.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Widget.h"
#include "menus/MenuBase.h"
#include "menus/MenuTitle.h"
#include "record/SaveData.h"
#include "widgets/NodeZelDialog.h"

#include <cstdio>

namespace {
CMenuZhuJue* s_pMenuZhuJue = nullptr;

// Fills a bar to value as a percentage of top: 150 of 600 gives 25. A null widget or one that is
// not a LoadingBar is skipped, and a top of 0 or less gives an empty bar instead of a division by
// zero.
void SetBar(eng::ui::Widget* bar, int value, int top) {
    if (auto* loading = dynamic_cast<eng::ui::LoadingBar*>(bar))
        loading->setPercent(top > 0 ? static_cast<float>(value) / static_cast<float>(top) * 100.0f : 0.0f);
}
} // namespace

CMenuZhuJue* GetMenuZhuJue() {
    if (!s_pMenuZhuJue) s_pMenuZhuJue = CMenuZhuJue::create();
    return s_pMenuZhuJue;
}

// The constructor registers the page in s_pMenuZhuJue, so a page made here directly is also the
// one GetMenuZhuJue returns.
CMenuZhuJue* CMenuZhuJue::create() {
    auto* page = new CMenuZhuJue();
    page->autorelease();
    return page;
}

CMenuZhuJue::CMenuZhuJue() {
    s_pMenuZhuJue = this;
    m_cChoose = static_cast<uint8_t>(GetSaveData()->RoleChoose());
    m_cLastChoose = m_cChoose;
    m_Row = GetGameData()->m_LvlRole[m_cChoose];

    LoadLayout(kLayoutFile);
    CMenuBase::Bind(m_pRoot, "Button_zuo", [this] {
        if (!g_bTeach) ChangeChoose(false);
    });
    CMenuBase::Bind(m_pRoot, "Button_you", [this] {
        if (CMenuBase::TeachEndOnce(8)) ChangeChoose(true);
    });
    m_pBuy = CMenuBase::Bind(m_pRoot, "Button_goumai", [this] {
        if (!g_bTeach) Buy();
    });
    m_pUp = CMenuBase::Bind(m_pRoot, "Button_shengji", [this] {
        // Step 7 lets the hero climb to level 4 before it ends.
        if (g_bTeach && CMenuBase::TeachNowStep() == 7 && m_cLevel < 4) {
            // Returning here skips TeachEndOnce, so the step stays open: presses at levels 1, 2
            // and 3 only upgrade, and the press at level 4 goes on to the call below.
            LevelUp();
            return;
        }
        if (CMenuBase::TeachEndOnce(7)) LevelUp();
    });
    m_pAttack = CMenuBase::Seek(m_pRoot, "shuzhi_gongjili");
    m_pAttackBar = CMenuBase::Seek(m_pRoot, "zhujue_LoadingBar_gongji");
    m_pHp = CMenuBase::Seek(m_pRoot, "shuzi_shengmingzhi");
    m_pHpBar = CMenuBase::Seek(m_pRoot, "zhujue_LoadingBar_shengming");
    m_pName = CMenuBase::Seek(m_pRoot, "text_mingzi");
    m_pInfo = CMenuBase::Seek(m_pRoot, "text_miaoshu");
    m_pCost = CMenuBase::Seek(m_pRoot, "jinbi");
    m_pLevel = CMenuBase::Seek(m_pRoot, "LV_dangqian");
    m_pTop = CMenuBase::Seek(m_pRoot, "LV_shangxian");

    eng::ui::Widget* place = CMenuBase::Seek(m_pRoot, "zhanwei");
    m_pBatch = eng::SpriteBatchNode::create("plist/MenuUi.pvr.ccz", 29);
    m_pBatch->setPosition(CMenuBase::PosIn(this, place));
    addChild(m_pBatch, 1);
    for (int h = 0; h < kHeroes; ++h) {
        char name[32];
        // Heroes count from 0 but the frame names from 1, so hero 0 takes MU_Cha_1.png.
        std::snprintf(name, sizeof name, "MU_Cha_%d.png", h + 1);
        m_pRole[h] = eng::Sprite::createWithSpriteFrameName(name);
        m_pRole[h]->setVisible(false);
        if (place) m_pRole[h]->setScale(place->getScaleX());
        m_pLock[h] = eng::Sprite::createWithSpriteFrameName("MU_Lock.png");
        m_pLock[h]->setPosition(185.0f, 174.0f);
        // As a child of the portrait, the lock moves and hides with it; GetNeedMoney only has to
        // switch it by level.
        m_pRole[h]->addChild(m_pLock[h]);
        m_pBatch->addChild(m_pRole[h]);
    }
    m_pRole[m_cChoose]->setVisible(true);
    GetNeedMoney();
    eng::ui::ActionManagerEx::getInstance()->playActionByName(kAnimFile, "Animation0");
}

CMenuZhuJue::~CMenuZhuJue() {
    // A newer page may have registered itself already; its pointer must survive the end of this
    // one.
    if (s_pMenuZhuJue == this) s_pMenuZhuJue = nullptr;
}

void CMenuZhuJue::SetShow(bool show) {
    CMenuShopPage::SetShow(show);
    // Flipping changes cRoleChoose in memory only; this write puts the choice on disk.
    if (!show) GetSaveData()->SaveData();
}

int CMenuZhuJue::GetNeedMoney() {
    CSaveData* save = GetSaveData();
    const int level = save->RoleLevel(m_cChoose);
    m_cLevel = static_cast<uint8_t>(level);
    m_pLock[m_cChoose]->setVisible(level == 0);
    // At level 7 this is 7 * 7 * 5 + 500 = 745, rounded down to 740. Level 0 means not owned, and
    // the branch below replaces the result with the hero's price.
    m_nMoney = UpgradeCost(level);
    if (level > 0) {
        CMenuBase::SetShown(m_pBuy, false);
        CMenuBase::SetShown(m_pUp, true);
    } else {
        CMenuBase::SetShown(m_pBuy, true);
        CMenuBase::SetShown(m_pUp, false);
        m_nMoney = kPrice[m_cChoose];
    }
    if (m_pCost) m_pCost->setVisible(true);
    if (level >= m_Row.cLvlMax) {
        m_nMoney = 0;
        if (m_pUp) m_pUp->setEnabled(false);
        if (m_pCost) m_pCost->setVisible(false);
    }
    CMenuBase::SetText(m_pName, g_szRoleName[m_cChoose]);
    CMenuBase::SetText(m_pInfo, g_szRoleInfo[m_cChoose]);
    CMenuBase::SetNumber(m_pCost, m_nMoney);
    CMenuBase::SetNumber(m_pLevel, level);
    CMenuBase::SetNumber(m_pTop, m_Row.cLvlMax);

    m_nShowAttack = SaturatedLevelled(m_Row.nAttBase, level, m_Row.nAttAdd);
    m_nShowHp = SaturatedLevelled(m_Row.nHpBase, level, m_Row.nHpAdd);
    CMenuBase::SetNumber(m_pAttack, m_nShowAttack);
    SetBar(m_pAttackBar, m_nShowAttack, m_Row.nAttMax);
    CMenuBase::SetNumber(m_pHp, m_nShowHp);
    SetBar(m_pHpBar, m_nShowHp, m_Row.nHpMax);
    return m_nMoney;
}

void CMenuZhuJue::ChangeChoose(bool next) {
    m_cLastChoose = m_cChoose;
    // Going back adds kHeroes - 1 instead of subtracting 1, so the value never turns negative:
    // from hero 0, (0 + 4) % 5 gives 4.
    m_cChoose = static_cast<uint8_t>((m_cChoose + (next ? 1 : kHeroes - 1)) % kHeroes);
    m_Row = GetGameData()->m_LvlRole[m_cChoose];

    eng::Sprite* old = m_pRole[m_cLastChoose];
    // A quick second flip can come while a slide still runs; stopping it keeps two moves from
    // pulling at the same sprite.
    old->stopAllActions();
    old->runAction(eng::MoveTo::create(kSlideTime, {next ? -kSlide : kSlide, 0.0f}));
    eng::Sprite* now = m_pRole[m_cChoose];
    now->stopAllActions();
    now->setVisible(true);
    now->setPosition(next ? kSlide : -kSlide, 0.0f);
    now->runAction(eng::MoveTo::create(kSlideTime, {0.0f, 0.0f}));

    CSaveData* save = GetSaveData();
    // A locked hero can be looked at, but the hero in use stays the last owned one.
    if (save->RoleLevel(m_cChoose) > 0) save->cRoleChoose = m_cChoose;
    GetNeedMoney();
}

bool CMenuZhuJue::LevelUp() {
    CSaveData* save = GetSaveData();
    const int level = save->RoleLevel(m_cChoose);
    // The cost of the top level is 0: nothing to buy there.
    if (level >= m_Row.cLvlMax) return false;
    if (save->nMoney < m_nMoney) return false;
    // Copied because GetNeedMoney overwrites m_nMoney with the next level's cost. The level
    // changes only after the payment has succeeded, so a refusal leaves the record as it was.
    const int cost = m_nMoney;
    if (!save->AddMoney(-cost)) return false;

    // The refresh below replaces both shown values; the old ones are needed for the gains the
    // tutorial dialog shows.
    const int oldHp = m_nShowHp;
    const int oldAttack = m_nShowAttack;
    if (level == 0) save->cRoleChoose = m_cChoose;
    save->cRoleLevel[m_cChoose] = static_cast<uint8_t>(level + 1);
    GetUmeng()->UseMoney(cost);
    save->SaveData();
    GetMenuTitle()->UpdataMoney();
    GetNeedMoney();
    if (g_bTeach)
        GetNodeZelDialog()->ShowNum(1, SaturateToInt32(int64_t{m_nShowHp} - oldHp),
                                    SaturateToInt32(int64_t{m_nShowAttack} - oldAttack));
    else
        GetNodeZelDialog()->Show(1);
    return true;
}
