#pragma once
// The hangar: the hub of the menus. Shows the squad as it goes into battle (hero,
// weapon, partner levels, attack and HP) and the rank progress, and leads to the
// skills, the endless mode, the shop pages, the level map and the leaderboard.

#include "menus/MenuBase.h"

#include <cstdint>

namespace eng {
class Sprite;
}
namespace eng::ui {
class Widget;
}

class CMenuMain : public CMenuBase {
public:
    static constexpr const char* kLayoutFile = "ui/main.ExportJson";
    static constexpr const char* kAnimFile = "main.ExportJson";
    static constexpr int kWeaponLevelTag = 7172;
    static constexpr int kNpcLevelTag[5] = {7101, 7113, 7118, 7123, 7128};
    static constexpr uint8_t kNoHero = 99;

    static CMenuMain* create();
    ~CMenuMain() override;

    void OpenOn() override;
    void CloseOn() override;
    // Portrait, weapon picture and every value from the record.
    void ChangePortrait();
    void OpenEnd(float dt);

    // Squad attack and hero HP as the hangar shows them.
    static int SquadAttack();
    static int HeroHp();

    eng::ui::Widget* GetLayout() const { return m_pRoot; }
    eng::Sprite* GetPortrait() const { return m_pPortrait; }
    eng::Sprite* GetWeapon() const { return m_pWeapon; }
    eng::Sprite* GetRankBadge() const { return m_pRankBadge; }

private:
    CMenuMain();
    void InitRank();
    void OpenPartner(int npc);

    eng::ui::TouchGroup* m_pUiLayer = nullptr;
    eng::ui::Widget* m_pRoot = nullptr;
    eng::ui::Widget* m_pLevel = nullptr;
    eng::ui::Widget* m_pName = nullptr;
    eng::ui::Widget* m_pAttack = nullptr;
    eng::ui::Widget* m_pHp = nullptr;
    eng::ui::Widget* m_pGunLevel = nullptr;
    eng::ui::Widget* m_pNpcLevel[5] = {};
    eng::ui::Widget* m_pActor = nullptr;
    eng::ui::Widget* m_pGunIcon = nullptr;
    eng::Sprite* m_pPortrait = nullptr;
    eng::Sprite* m_pWeapon = nullptr;
    eng::Sprite* m_pRankBadge = nullptr;
    uint8_t m_cShowRole = kNoHero;
};

CMenuMain* GetMenuMain();
