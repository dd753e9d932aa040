#pragma once
// One burst of a gun: AmountSmall bullets of one line, IntervalSmall apart. Each
// bullet starts where the gun is when it is fired. A child of its gun.

#include "data/DataTypes.h"
#include "engine/scene/Node.h"

class CPlayerBulletNode : public eng::Node {
public:
    static CPlayerBulletNode* create();

    // The node must already be a child of the gun. Fires one bullet at once.
    void InitQueue(const sPlayerBulletAtt& row, eng::Vec2 offset, float angle);
    void UpdataAttackScatter(float dt);

    int GetAmount() const { return m_nAmount; }

private:
    CPlayerBulletNode() = default;

    sPlayerBulletAtt m_BulletAtt{};
    int m_nAmount = 0;
    eng::Vec2 m_ptOffset;
    float m_fAngle = 0.0f;
};
