/*
 * Turns the save's skill points and gold into upgrades by driving the menu pages. Spend uses up
 * the skill points first, then restarts the chain weapon, hero, partner after each purchase, so a
 * new hero level can reopen the weapon. A step that returns false hands over to the next one.
 * CanUpgrade applies the level limits without asking about gold, so a change to a limit belongs in
 * both places.
 */
#include "autoplay/AutoSpend.h"

#include "data/GameData.h"
#include "menus/MenuHuoBan.h"
#include "menus/MenuJiNeng.h"
#include "menus/MenuWuQi.h"
#include "menus/MenuZhuJue.h"
#include "record/SaveData.h"

bool CAutoSpend::LearnSkill() {
    CSaveData* save = GetSaveData();
    if (save->SkillPoint() <= 0) return false;
    CMenuJiNeng* page = GetMenuJiNeng();
    CGameData* data = GetGameData();
    for (int r = 0; r <= save->RankIndex() && r < CMenuJiNeng::kRanks; ++r)
        for (int s = 0; s < CMenuJiNeng::kSlots; ++s) {
            // Empty slots have an nType below 1; a skill already held is passed over too.
            if (data->m_SkillHave[r][s].nType < 1 || save->SkillHave(r, s)) continue;
            page->ChooseLvl(r, s);
            // A refusal moves the search to the next slot; after a success Spend calls again and
            // the search restarts at rank 0.
            if (page->LvlUp()) return true;
        }
    return false;
}

bool CAutoSpend::UpgradeWeapon() {
    CSaveData* save = GetSaveData();
    CMenuWuQi* page = GetMenuWuQi();
    // The page upgrades the weapon it shows: turn it to the chosen one.
    for (int i = 0; i < CMenuWuQi::kGuns && page->GetChoose() != save->GunChoose(); ++i)
        page->ChangeChoose(true);
    int level = save->GunLevel(save->GunChoose());
    int hero = save->RoleLevel(save->RoleChoose());
    // With kWeaponFirst at 5, a level 4 weapon passes whatever the hero's level, while a level 6
    // weapon waits for a level 6 hero.
    if (level >= kWeaponFirst && level > hero) return false;
    return save->nMoney >= page->GetCost() && page->LevelUp();
}

bool CAutoSpend::UpgradeHero() {
    CSaveData* save = GetSaveData();
    CMenuZhuJue* page = GetMenuZhuJue();
    for (int i = 0; i < CMenuZhuJue::kHeroes && page->GetChoose() != save->RoleChoose(); ++i)
        page->ChangeChoose(true);
    return save->nMoney >= page->GetCost() && page->LevelUp();
}

bool CAutoSpend::UpgradePartner() {
    CSaveData* save = GetSaveData();
    int weakest = 0;
    // The strict comparison keeps the lowest index when levels tie.
    for (int p = 1; p < CMenuHuoBan::kNpcs; ++p)
        if (save->NpcLevel(p) < save->NpcLevel(weakest)) weakest = p;
    // Integer division: a level 7 hero gives 3, so a weakest partner at level 3 is left alone.
    if (save->NpcLevel(weakest) >= save->RoleLevel(save->RoleChoose()) / 2) return false;
    CMenuHuoBan* page = GetMenuHuoBan();
    for (int i = 0; i < CMenuHuoBan::kNpcs && page->GetChoose() != weakest; ++i)
        page->ChangeChoose(true);
    // The page is checked again because the loop can run out without reaching the partner.
    return page->GetChoose() == weakest && save->nMoney >= page->GetCost() && page->LevelUp();
}

bool CAutoSpend::CanUpgrade() {
    CSaveData* save = GetSaveData();
    CGameData* data = GetGameData();
    const int gun = save->GunChoose(), hero = save->RoleChoose();
    const int gunLevel = save->GunLevel(gun), heroLevel = save->RoleLevel(hero);
    if (gunLevel < GetMenuWuQi()->GetTopLevel(gun) && (gunLevel < kWeaponFirst || gunLevel <= heroLevel)) return true;
    if (heroLevel < data->m_LvlRole[hero].cLvlMax) return true;
    for (int p = 0; p < CMenuHuoBan::kNpcs; ++p)
        if (save->NpcLevel(p) < heroLevel / 2 && save->NpcLevel(p) < data->m_LvlNpc[p].cLvlMax) return true;
    return false;
}

CAutoSpend::sSpent CAutoSpend::Spend() {
    sSpent out;
    CSaveData* save = GetSaveData();
    const int start = save->nMoney;
    while (LearnSkill())
        ++out.nSkill;
    for (int n = 0; n < kMaxPurchases; ++n) {
        if (UpgradeWeapon())
            ++out.nWeapon;
        else if (UpgradeHero())
            ++out.nHero;
        else if (UpgradePartner())
            ++out.nPartner;
        else
            break;
    }
    // Learning can pay out gold too (a skill of gold): only what went out counts.
    out.nGold = start > save->nMoney ? start - save->nMoney : 0;
    return out;
}
