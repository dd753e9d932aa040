#pragma once
// A cage on the field holding a prisoner of a random partner kind. Drifts with
// the ground; when the hero reaches it the prisoner is freed and joins the squad.

#include "engine/scene/Node.h"

namespace eng {
class Armature;
}

class CItemNode : public eng::Node {
public:
    static constexpr int kCageKind = 1001;
    static constexpr float kReach = 80.0f;
    // Below this a cage can never come back into reach.
    static constexpr float kLostY = -110.0f;

    // Adds a cage at position to the item layer; only kind 1001 holds a prisoner
    // and drifts. nullptr without a battle.
    static CItemNode* ItemNode(int kind, eng::Vec2 position);

    void InitAttribute(int kind);
    void MoveMap();
    void ChangeMoveMap();
    // The hero reached the cage: the prisoner joins, the cage goes. Once.
    void GetItem(eng::Vec2 heroPosition);
    void SedDead();
    void UpdataOutMap(float dt);

    int GetNpcKind() const { return m_nNpcKind; }
    float GetRadius() const { return m_fRadius; }
    bool IsSpent() const { return m_bSpent; }

private:
    CItemNode() = default;

    int m_nKind = 0;
    int m_nNpcKind = 0;
    float m_fRadius = 0.0f;
    eng::Armature* m_pArmature = nullptr;
    bool m_bSpent = false;
};
