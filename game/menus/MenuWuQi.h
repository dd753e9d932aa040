#pragma once
// The weapon page of the shop hub: the seven main weapons, flipped like the
// heroes, bought and upgraded with gold, with a live showcase of the weapon's
// fire. Flipping to an owned weapon makes it the weapon in use.

#include "menus/MenuShopPage.h"

#include <cstdint>

namespace eng {
class ClippingNode;
class Sprite;
class SpriteBatchNode;
} // namespace eng

class CMenuShowBullet;

class CMenuWuQi : public CMenuShopPage {
public:
    static constexpr const char* kLayoutFile = "ui/wuqi.ExportJson";
    static constexpr const char* kAnimFile = "wuqi.ExportJson";
    static constexpr int kGuns = 7;
    static constexpr int kPrice[kGuns] = {9000, 9000, 26000, 68000, 145000, 186000, 335000};
    static constexpr float kClipSize = 200.0f;
    // Drawn at 0.8 a little left of the page's right side: the 200-point box at 400
    // ran past the window's edge.
    static constexpr float kClipX = 372.0f;
    static constexpr float kClipScale = 0.8f;
    static constexpr float kClipY = 220.0f;

    static CMenuWuQi* create();
    ~CMenuWuQi() override;

    // Hiding saves the record, so the weapon chosen here outlives the page.
    void SetShow(bool show) override;
    void ChangeChoose(bool next) override;
    int GetNeedMoney();
    // Buys or upgrades the current weapon; false (nothing changed) when refused.
    bool LevelUp();
    bool Buy() { return LevelUp(); }
    void CreateSmallPlayer();
    // A fresh showcase of the current weapon, the hero in use firing it.
    void AddSmallBullet();
    void OpenOn() {}

    int GetChoose() const { return m_cChoose; }
    int GetCost() const { return m_nMoney; }
    int GetTopLevel(int gun) const { return m_nLevelMax[gun]; }
    eng::Sprite* GetPicture(int gun) const { return m_pGun[gun]; }
    eng::Sprite* GetLock(int gun) const { return m_pLock[gun]; }
    eng::ClippingNode* GetClip() const { return m_pClip; }
    CMenuShowBullet* GetShowBullet() const { return m_pShow; }

private:
    CMenuWuQi();

    uint8_t m_cChoose = 0;
    uint8_t m_cLastChoose = 0;
    uint8_t m_cShowValue = 0;
    int32_t m_nLevelMax[kGuns] = {};
    uint8_t m_cLevel = 0;
    int32_t m_nMoney = 0;
    eng::SpriteBatchNode* m_pBatch = nullptr;
    eng::Sprite* m_pGun[kGuns] = {};
    eng::Sprite* m_pLock[kGuns] = {};
    eng::ClippingNode* m_pClip = nullptr;
    CMenuShowBullet* m_pShow = nullptr;
    eng::ui::Widget* m_pBuy = nullptr;
    eng::ui::Widget* m_pUp = nullptr;
    eng::ui::Widget* m_pName = nullptr;
    eng::ui::Widget* m_pInfo = nullptr;
    eng::ui::Widget* m_pCost = nullptr;
    eng::ui::Widget* m_pLevel = nullptr;
    eng::ui::Widget* m_pTop = nullptr;
    eng::ui::Widget* m_pAttack = nullptr;
    eng::ui::Widget* m_pAttackBar = nullptr;
};

CMenuWuQi* GetMenuWuQi();
