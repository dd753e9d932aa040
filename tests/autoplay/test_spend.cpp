// The campaign's shopping, on the real menu scene's pages.

#include "../menus/MenusFixture.h"

#include "autoplay/AutoSpend.h"
#include "data/GameData.h"
#include "menus/MenuZhuJue.h"

#include <algorithm>

namespace {

class SpendTest : public MenusTest {};

TEST_F(SpendTest, SkillsFirstThenTheWeaponLeadsTheHeroAndPartnersTrailUntilNothingIsAffordable) {
    struct Case {
        int gold;
        int weapon; // the chosen weapon's level expected, 0: only the rules below
    } cases[] = {{0, 1}, {3000, CAutoSpend::kWeaponFirst}, {60000, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gold);
        ReachHangar([&](CSaveData& s) {
            // A new record's hangar with this much gold.
            s.nMoney = c.gold;
            s.cSkillPoint = 1;
            std::fill(std::begin(s.cSkillHave), std::end(s.cSkillHave), uint8_t{0});
            std::fill(std::begin(s.cGunLevel), std::end(s.cGunLevel), uint8_t{0});
            std::fill(std::begin(s.cRoleLevel), std::end(s.cRoleLevel), uint8_t{0});
            std::fill(std::begin(s.cNpcLevel), std::end(s.cNpcLevel), uint8_t{1});
            s.cGunLevel[0] = s.cRoleLevel[0] = 1;
            s.cGunChoose = s.cRoleChoose = 0;
        });
        CSaveData* save = GetSaveData();
        const int skillsBefore = static_cast<int>(std::count_if(std::begin(save->cSkillHave),
                                                                std::end(save->cSkillHave), [](uint8_t v) { return v; }));
        CAutoSpend::sSpent s = CAutoSpend::Spend();

        // The skill point went on a skill, whatever the gold.
        EXPECT_EQ(save->SkillPoint(), 0);
        EXPECT_EQ(s.nSkill, 1);
        EXPECT_EQ(std::count_if(std::begin(save->cSkillHave), std::end(save->cSkillHave), [](uint8_t v) { return v; }),
                  skillsBefore + 1);

        const int weapon = save->GunLevel(save->GunChoose());
        const int hero = save->RoleLevel(save->RoleChoose());
        if (c.weapon) {
            EXPECT_EQ(weapon, c.weapon);
        }
        // The weapon leads to level 5, then stays at most one ahead of the hero.
        if (weapon > CAutoSpend::kWeaponFirst) {
            EXPECT_LE(weapon, hero + 1);
        }
        int lowest = 99, highest = 0;
        for (int p = 0; p < 5; ++p) {
            lowest = std::min(lowest, save->NpcLevel(p));
            highest = std::max(highest, save->NpcLevel(p));
        }
        // Partners climb together, the weakest first, up to half the hero's level.
        EXPECT_LE(highest - lowest, 1);
        EXPECT_LE(lowest, std::max(1, hero / 2));
        // It stopped only when the next step of each was out of reach.
        const int gold = save->nMoney;
        bool weaponNext = weapon < CAutoSpend::kWeaponFirst || weapon <= hero;
        if (weaponNext) {
            EXPECT_LT(gold, CMenuZhuJue::UpgradeCost(weapon));
        }
        EXPECT_LT(gold, CMenuZhuJue::UpgradeCost(hero));
        if (lowest < hero / 2) {
            EXPECT_LT(gold, CMenuZhuJue::UpgradeCost(lowest));
        }
        // What it reports is what left the record (a skill may pay out gold, never take it).
        EXPECT_GE(s.nGold, c.gold - gold);
        EXPECT_EQ(s.nGold > 0, s.nWeapon + s.nHero + s.nPartner > 0);
        director()->reset();
        DestroySaveData();
    }
}

TEST_F(SpendTest, HasAnUpgradeLeftUntilEveryStepOfThePolicyIsAtItsTop) {
    struct Case {
        const char* name;
        int weapon, hero, partners;
        bool left;
    } cases[] = {
        {"a new record", 1, 1, 1, true},
        {"all at the top, partners at half the hero", 40, 40, 20, false},
        {"a partner below half the hero", 40, 40, 19, true},
        {"the hero below its top", 40, 38, 19, true},
        {"the weapon below its top, not ahead of the hero", 39, 40, 20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReachHangar([&](CSaveData& s) {
            std::fill(std::begin(s.cGunLevel), std::end(s.cGunLevel), uint8_t{0});
            std::fill(std::begin(s.cRoleLevel), std::end(s.cRoleLevel), uint8_t{0});
            std::fill(std::begin(s.cNpcLevel), std::end(s.cNpcLevel), static_cast<uint8_t>(c.partners));
            s.cGunLevel[0] = static_cast<uint8_t>(c.weapon);
            s.cRoleLevel[0] = static_cast<uint8_t>(c.hero);
            s.cGunChoose = s.cRoleChoose = 0;
        });
        EXPECT_EQ(CAutoSpend::CanUpgrade(), c.left);
        director()->reset();
        DestroySaveData();
    }
}

} // namespace
