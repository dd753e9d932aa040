#pragma once
// The partner page of the shop hub: the five partners on a five-slot carousel;
// the one in front shows its values, an animated model and a live showcase of
// its weapon. Partners are owned from the start and upgraded with gold.

#include "data/DataTypes.h"
#include "engine/base/Geometry.h"
#include "menus/MenuShopPage.h"

#include <cstdint>

namespace eng {
class Armature;
class ClippingNode;
class Node;
} // namespace eng

class CMenuShowBullet;

class CMenuHuoBan : public CMenuShopPage {
public:
    static constexpr const char* kLayoutFile = "ui/huoban.ExportJson";
    static constexpr const char* kAnimFile = "huoban.ExportJson";
    static constexpr int kNpcs = 5;
    static constexpr int kSlotZ[kNpcs] = {10, 9, 8, 8, 9};
    static constexpr float kClipSize = 200.0f;

    static CMenuHuoBan* create();
    ~CMenuHuoBan() override;

    void ChangeChoose(bool next) override;
    int GetNeedMoney();
    // Upgrades the front partner; false (nothing changed) when refused.
    bool LevelUp();
    void ChangeNpcMove();
    void InitClip();
    // Keeps the showcases' bullets in place while the carousel moves.
    void UpdataNpcMove(float dt);
    void NpcMoveEnd();

    int GetChoose() const { return m_cChoose; }
    int GetCost() const { return m_nMoney; }
    eng::Node* GetHolder(int npc) const { return m_pHolder[npc]; }
    eng::Armature* GetModel(int npc) const { return m_pModel[npc]; }
    eng::ClippingNode* GetClip(int npc) const { return m_pClip[npc]; }
    CMenuShowBullet* GetShowBullet(int npc) const { return m_pShow[npc]; }
    eng::Vec2 GetSlotPos(int slot) const { return m_SlotPos[slot]; }
    float GetSlotScale(int slot) const { return m_fSlotScale[slot]; }

private:
    CMenuHuoBan();

    uint8_t m_cChoose = 0;
    uint8_t m_cLastChoose = 0;
    sLvlNpc m_Row{};
    uint8_t m_cLevel = 0;
    int32_t m_nMoney = 0;
    eng::Vec2 m_SlotPos[kNpcs];
    float m_fSlotScale[kNpcs] = {1, 1, 1, 1, 1};
    eng::Armature* m_pModel[kNpcs] = {};
    eng::Node* m_pHolder[kNpcs] = {};
    eng::ClippingNode* m_pClip[kNpcs] = {};
    CMenuShowBullet* m_pShow[kNpcs] = {};
    eng::ui::Widget* m_pUp = nullptr;
    eng::ui::Widget* m_pName = nullptr;
    eng::ui::Widget* m_pInfo = nullptr;
    eng::ui::Widget* m_pCost = nullptr;
    eng::ui::Widget* m_pLevel = nullptr;
    eng::ui::Widget* m_pTop = nullptr;
    eng::ui::Widget* m_pAttack = nullptr;
    eng::ui::Widget* m_pAttackBar = nullptr;
    eng::ui::Widget* m_pHp = nullptr;
    eng::ui::Widget* m_pHpBar = nullptr;
};

CMenuHuoBan* GetMenuHuoBan();
