/*
 * Builds the hangar panel from its layout, fills it from the save record and routes its buttons to
 * the other menu states. The constructor looks the widgets up once, and later refreshes write
 * through those stored pointers. The constructor and OpenOn both call ChangePortrait, which brings
 * hero, weapon and numbers up to date, while the rank part is filled only at construction. While
 * g_bTeach is set, a button either ignores the tap or must first get its step past TeachEndOnce.
 */
#include "menus/MenuMain.h"

#include "data/GameData.h"
#include "data/GameText.h"
#include "data/Saturate.h"
#include "data/Globals.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ActionManagerEx.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/TouchGroup.h"
#include "engine/ui/Widget.h"
#include "menus/MenuHuoBan.h"
#include "menus/MenuShangDian.h"
#include "menus/MenuTitle.h"
#include "record/SaveData.h"

#include <algorithm>
#include <cstdio>

namespace {
// Does not own the panel. The constructor sets it and the destructor clears it, so GetMenuMain
// builds a fresh panel once the old one is gone.
CMenuMain* s_pMenuMain = nullptr;

// The pattern must hold exactly one %d, and the finished name is cut at 31 characters. Callers
// pass index + 1 because the frames count from 1: role 0 uses MU_Cha_1.png.
eng::Sprite* FrameSprite(const char* pattern, int n) {
    char name[32];
    std::snprintf(name, sizeof name, pattern, n);
    return eng::Sprite::createWithSpriteFrameName(name);
}
} // namespace

CMenuMain* GetMenuMain() {
    if (!s_pMenuMain) s_pMenuMain = CMenuMain::create();
    return s_pMenuMain;
}

CMenuMain* CMenuMain::create() {
    auto* panel = new CMenuMain();
    panel->autorelease();
    return panel;
}

CMenuMain::CMenuMain() {
    // Set before anything else, so that a GetMenuMain() call made during construction finds this
    // panel instead of starting a second one.
    s_pMenuMain = this;
    m_pUiLayer = AddLayout(kLayoutFile, &m_pRoot);

    BindButton(m_pRoot, "Button_skill", [] {
        if (TeachEndOnce(18)) GetMenuTitle()->OpenUiState(CMenuTitle::kStateJiNeng);
    });
    BindButton(m_pRoot, "Button_star", [] {
        if (g_bTeach) return;
        g_nMapChoose = 0;
        GetMenuTitle()->OpenUiState(CMenuTitle::kStateEndless);
    });
    BindButton(m_pRoot, "Button_shop", [] {
        if (TeachEndOnce(6)) GetMenuTitle()->OpenUiState(CMenuTitle::kStateShop);
    });
    BindButton(m_pRoot, "Button_star2", [] {
        if (g_bTeach) {
            // Only the two steps that point at the map let it open.
            const int step = TeachNowStep();
            // TeachEndOnce is reached only for steps 0 and 16, so a tap during another step, such
            // as 6, returns without ending that step.
            if ((step != 0 && step != 16) || !TeachEndOnce(step)) return;
        }
        GetMenuTitle()->OpenUiState(CMenuTitle::kStateMap);
    });
    BindButton(m_pRoot, "Button_paihang", [] {
        if (TeachEndOnce(26)) GetMenuTitle()->OpenUiState(CMenuTitle::kStatePaiHang);
    });
    BindButton(m_pRoot, "Button_shengji_1", [] {
        if (g_bTeach) return;
        GetMenuTitle()->OpenUiState(CMenuTitle::kStateShop);
        GetMenuShangDian()->ChangePage(1);
    });
    for (int k = 0; k < 5; ++k) {
        char name[32];
        // Number 1 is bound above to shop page 1, so partners start at 2: k = 0 is
        // Button_shengji_2 and opens partner 0.
        std::snprintf(name, sizeof name, "Button_shengji_%d", k + 2);
        BindButton(m_pRoot, name, [this, k] { OpenPartner(k); });
    }

    m_pLevel = FindWidget(m_pRoot, "lv_shuzi");
    m_pName = FindWidget(m_pRoot, "Label_name");
    m_pAttack = FindWidget(m_pRoot, "AtlasLabel_gongji");
    m_pHp = FindWidget(m_pRoot, "AtlasLabel_shengming");
    m_pGunLevel = FindWidget(m_pRoot, kWeaponLevelTag);
    for (int p = 0; p < 5; ++p)
        m_pNpcLevel[p] = FindWidget(m_pRoot, kNpcLevelTag[p]);
    SetText(m_pLevel, "1");
    SetText(m_pName, g_szRoleName[GetSaveData()->RoleChoose()]);

    InitRank();

    eng::ui::ActionManagerEx::getInstance()->playActionByName(kAnimFile, "guangquan");
    m_pActor = FindWidget(m_pRoot, "actor");
    m_pGunIcon = FindWidget(m_pRoot, "wuqi_icon");
    // Stands for "no portrait yet", which makes the ChangePortrait call below create one whatever
    // role the record holds.
    m_cShowRole = kNoHero;
    ChangePortrait();
}

CMenuMain::~CMenuMain() {
    // The comparison keeps a late destructor from clearing the pointer to a newer panel.
    if (s_pMenuMain == this) s_pMenuMain = nullptr;
}

// Runs once per panel: it adds a badge without removing an earlier one, so a repeated call would
// stack badges.
void CMenuMain::InitRank() {
    CGameData* data = GetGameData();
    const int rank = GetSaveData()->RankIndex();
    if (eng::ui::Widget* place = FindWidget(m_pRoot, "junxian_wenzi")) {
        // The layout widget only marks the spot. It is hidden and the badge sprite takes its
        // position, at order 6, above the portrait and weapon at 5.
        place->setVisible(false);
        m_pRankBadge = FrameSprite("MU_JunXian_%d.png", rank + 1);
        m_pRankBadge->setPosition(PosIn(this, place));
        addChild(m_pRankBadge, 6);
    }

    // The top rank has no next one: its bar shows full.
    const int need = rank + 1 < CGameData::kRankCount ? data->m_nRankStarAdd[rank + 1] : 0;
    // A record whose rank and stars disagree still shows a bar between empty and full.
    const int have = need > 0 ? std::clamp(data->GetNowLvlHaveStar(), 0, need) : 0;
    // With need 40 and have 10 this is 0.25, a bar at 25 percent and 30 stars still to go. At the
    // top rank need is 0, so the division is skipped and the label below shows 0.
    const float part = need > 0 ? static_cast<float>(have) / static_cast<float>(need) : 1.0f;
    auto* bar = dynamic_cast<eng::ui::LoadingBar*>(FindWidget(m_pRoot, "loading_bar_in"));
    if (bar) bar->setPercent(part * 100.0f);
    if (eng::ui::Widget* left = FindWidget(m_pRoot, "junxian_1")) {
        char text[64];
        std::snprintf(text, sizeof text, "军衔进阶还需:%d", need - have);
        SetText(left, text);
    }
    if (bar) {
        const float w = bar->getContentSize().width;
        // The bracket is the bar's left edge, which holds for an unscaled bar anchored at its
        // centre. With width 200, position 300 and part 0.25, the edge is 200 and the markers land
        // at 250, the end of the filled stretch.
        const float x = part * w + (bar->getPositionX() - w * 0.5f);
        for (const char* name : {"loading_zidan", "junxian_xing"})
            if (eng::ui::Widget* marker = FindWidget(m_pRoot, name)) marker->setPositionX(x);
    }
}

int CMenuMain::SquadAttack() {
    CSaveData* save = GetSaveData();
    CGameData* data = GetGameData();
    const sLvlRole& role = data->m_LvlRole[save->RoleChoose()];
    const sPlayerBulletAtt& gun = data->m_PlayerBullet[save->GunChoose()];
    const int lh = save->RoleLevel(save->RoleChoose());
    const int lw = save->GunLevel(save->GunChoose());
    // Base 100, hero level 3 at 10 each, weapon level 2 at 5 each and weapon damage 20 give 160.
    // The products are formed in 64 bits so that large values reach the saturation intact instead
    // of overflowing int first. Partner levels do not enter the sum.
    return SaturateToInt32(int64_t{role.nAttBase} + int64_t{lh} * role.nAttAdd + int64_t{lw} * gun.DamageAdd +
                           gun.Damage);
}

int CMenuMain::HeroHp() {
    CSaveData* save = GetSaveData();
    const sLvlRole& role = GetGameData()->m_LvlRole[save->RoleChoose()];
    return SaturatedLevelled(role.nHpBase, save->RoleLevel(save->RoleChoose()), role.nHpAdd);
}

void CMenuMain::ChangePortrait() {
    CSaveData* save = GetSaveData();
    const int role = save->RoleChoose();
    const int gun = save->GunChoose();
    // The portrait is rebuilt only when the role differs from the one shown, so repeated refreshes
    // keep the same sprite.
    if (role != m_cShowRole) {
        if (m_pPortrait) m_pPortrait->removeFromParent(true);
        m_pPortrait = FrameSprite("MU_Cha_%d.png", role + 1);
        if (m_pActor) {
            m_pPortrait->setPosition(PosIn(this, m_pActor));
            m_pPortrait->setScale(m_pActor->getScaleX());
        }
        addChild(m_pPortrait, 5);
        m_cShowRole = static_cast<uint8_t>(role);
    }
    // Unlike the portrait, the shown weapon's index is not remembered, so its sprite is replaced
    // on every call.
    if (m_pWeapon) m_pWeapon->removeFromParent(true);
    m_pWeapon = FrameSprite("MU_Gun_%d.png", gun + 1);
    if (m_pGunIcon) {
        m_pWeapon->setPosition(PosIn(this, m_pGunIcon));
        m_pWeapon->setScale(m_pGunIcon->getScaleX());
    }
    addChild(m_pWeapon, 5);

    SetNumber(m_pAttack, SquadAttack());
    SetNumber(m_pHp, HeroHp());
    SetNumber(m_pGunLevel, save->GunLevel(gun));
    for (int p = 0; p < 5; ++p)
        SetNumber(m_pNpcLevel[p], save->NpcLevel(p));
}

void CMenuMain::OpenOn() {
    CSaveData* save = GetSaveData();
    SetNumber(m_pLevel, save->RoleLevel(save->RoleChoose()));
    SetText(m_pName, g_szRoleName[save->RoleChoose()]);
    eng::ui::ActionManagerEx::getInstance()->playActionByName(kAnimFile, "open_ui");
    scheduleOnce(&CMenuMain::OpenEnd, 0.1f);
    OpenBase();
    if (m_pUiLayer) m_pUiLayer->setTouchEnabled(true);
    ChangePortrait();
    // The first call that returns true ends the chain, so earlier steps take precedence over later
    // ones. The result for 26 is dropped because nothing follows it.
    if (TeachIsTeach(0)) return;
    if (TeachIsTeach(6)) return;
    if (TeachIsTeach(18)) return;
    TeachIsTeach(26);
}

void CMenuMain::CloseOn() {
    if (m_pUiLayer) m_pUiLayer->setTouchEnabled(false);
    CloseBase();
}

void CMenuMain::OpenEnd(float) {
    eng::ui::ActionManagerEx::getInstance()->playActionByName(kAnimFile, "guangquan");
}

void CMenuMain::OpenPartner(int npc) {
    if (g_bTeach) return;
    GetMenuTitle()->OpenUiState(CMenuTitle::kStateShop);
    GetMenuShangDian()->ChangePage(2);
    CMenuHuoBan* page = GetMenuHuoBan();
    // Counts forward steps around the ring of five, taking ChangeChoose(true) as one step forward
    // with wrap. From choice 3 to partner 1 it is (1 - 3 + 5) % 5 = 3: 4, 0, 1. Adding 5 keeps a
    // negative difference from giving a negative remainder, and an already chosen partner needs no
    // turns.
    const int turns = (npc - page->GetChoose() + 5) % 5;
    for (int i = 0; i < turns; ++i)
        page->ChangeChoose(true);
}
