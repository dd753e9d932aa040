#pragma once
// The built-in player's shopping between battles, through the same functions the
// menus' buttons call (the menu scene must be up: its pages do the buying).
//
// The policy, in this order:
//   1. every skill point on the first skill it can learn, lowest rank first;
//   2. then, one purchase at a time while gold lasts, the first of these that is
//      affordable and not at its top level:
//        a. the chosen weapon, while it is below level kWeaponFirst or not above
//           the hero's level (the weapon leads, then they climb together);
//        b. the chosen hero;
//        c. the partner kind with the lowest level, while it is below half the
//           hero's level.
// It never buys another weapon or hero: upgrades carry the campaign.

class CAutoSpend {
public:
    static constexpr int kWeaponFirst = 5;
    static constexpr int kMaxPurchases = 400; // a bound, far above what gold allows

    struct sSpent {
        int nGold = 0;
        int nWeapon = 0, nHero = 0, nPartner = 0, nSkill = 0; // purchases of each
    };

    // Spends the record's gold as above; what went where.
    static sSpent Spend();
    // Whether the policy has a purchase left at all, gold or not (every step of
    // it can stop at a top level).
    static bool CanUpgrade();

private:
    static bool LearnSkill();
    static bool UpgradeWeapon();
    static bool UpgradeHero();
    static bool UpgradePartner();
};
