#pragma once
// One burst of the weapon preview: AmountSmall bullets along one line, one every
// IntervalSmall, the first one interval after the volley. Removes itself when done.

#include "data/DataTypes.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

namespace eng {
class SpriteBatchNode;
}

class CMenuShowBulletNode : public eng::Node {
public:
    static CMenuShowBulletNode* create();

    void InitQueue(const sPlayerBulletAtt& row, eng::Vec2 offset, float angle,
                   eng::SpriteBatchNode* bulletBatch, eng::SpriteBatchNode* effectBatch);
    void UpdataAttackScatter(float dt);

    int GetRemain() const { return m_nRemain; }

private:
    CMenuShowBulletNode() = default;

    sPlayerBulletAtt m_Row{};
    int m_nRemain = 0;
    eng::Vec2 m_ptOffset;
    float m_fAngle = 0.0f;
    eng::SpriteBatchNode* m_pBulletBatch = nullptr;
    eng::SpriteBatchNode* m_pEffectBatch = nullptr;
};
