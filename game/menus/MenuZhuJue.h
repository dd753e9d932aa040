#pragma once
// The hero page of the shop hub: one of the five heroes at a time with its
// portrait and values; flip with the arrows or a swipe, buy a hero not owned,
// upgrade an owned one. Flipping to an owned hero makes it the hero in use.

#include "data/DataTypes.h"
#include "menus/MenuShopPage.h"

#include <cstdint>

namespace eng {
class Sprite;
class SpriteBatchNode;
} // namespace eng

class CMenuZhuJue : public CMenuShopPage {
public:
    static constexpr const char* kLayoutFile = "ui/zhujue.ExportJson";
    static constexpr const char* kAnimFile = "zhujue.ExportJson";
    static constexpr int kHeroes = 5;
    static constexpr int kPrice[kHeroes] = {9000, 30000, 50000, 120000, 150000};

    static CMenuZhuJue* create();
    ~CMenuZhuJue() override;

    // Hiding saves the record.
    void SetShow(bool show) override;
    void ChangeChoose(bool next) override;
    // Refreshes every label and button for the current hero; returns the cost.
    int GetNeedMoney();
    // Buys or upgrades the current hero; false (nothing changed) when refused.
    bool LevelUp();
    bool Buy() { return LevelUp(); }

    // Upgrade cost at level L, rounded down to a multiple of 10.
    static int UpgradeCost(int level) { return (level * level * 5 + 500) / 10 * 10; }

    int GetChoose() const { return m_cChoose; }
    int GetCost() const { return m_nMoney; }
    eng::Sprite* GetPortrait(int hero) const { return m_pRole[hero]; }
    eng::Sprite* GetLock(int hero) const { return m_pLock[hero]; }

private:
    CMenuZhuJue();

    uint8_t m_cChoose = 0;
    uint8_t m_cLastChoose = 0;
    sLvlRole m_Row{};
    uint8_t m_cLevel = 0;
    int32_t m_nMoney = 0;
    int32_t m_nShowAttack = 0;
    int32_t m_nShowHp = 0;
    eng::SpriteBatchNode* m_pBatch = nullptr;
    eng::Sprite* m_pRole[kHeroes] = {};
    eng::Sprite* m_pLock[kHeroes] = {};
    eng::ui::Widget* m_pBuy = nullptr;
    eng::ui::Widget* m_pUp = nullptr;
    eng::ui::Widget* m_pAttack = nullptr;
    eng::ui::Widget* m_pAttackBar = nullptr;
    eng::ui::Widget* m_pHp = nullptr;
    eng::ui::Widget* m_pHpBar = nullptr;
    eng::ui::Widget* m_pName = nullptr;
    eng::ui::Widget* m_pInfo = nullptr;
    eng::ui::Widget* m_pCost = nullptr;
    eng::ui::Widget* m_pLevel = nullptr;
    eng::ui::Widget* m_pTop = nullptr;
};

CMenuZhuJue* GetMenuZhuJue();
