#include "squad/MenuShowBulletNode.h"

#include "engine/scene/SpriteBatchNode.h"
#include "squad/MenuShowBulletSprite.h"

CMenuShowBulletNode* CMenuShowBulletNode::create() {
    auto* node = new CMenuShowBulletNode();
    node->autorelease();
    return node;
}

void CMenuShowBulletNode::InitQueue(const sPlayerBulletAtt& row, eng::Vec2 offset, float angle,
                                    eng::SpriteBatchNode* bulletBatch, eng::SpriteBatchNode* effectBatch) {
    m_Row = row;
    m_nRemain = row.AmountSmall;
    m_ptOffset = offset;
    m_fAngle = angle;
    m_pBulletBatch = bulletBatch;
    m_pEffectBatch = effectBatch;
    schedule(&CMenuShowBulletNode::UpdataAttackScatter, row.IntervalSmall);
}

void CMenuShowBulletNode::UpdataAttackScatter(float) {
    if (m_nRemain <= 0 || !m_pBulletBatch || !getParent()) {
        removeFromParent(true);
        return;
    }
    m_nRemain -= 1;
    CMenuShowBulletSprite* bullet = CMenuShowBulletSprite::MenuShowBulletSprite(m_Row);
    // The burst sits on the preview: its parent's world position is the muzzle.
    bullet->setPosition(getParent()->convertToWorldSpace({0.0f, 0.0f}) + m_ptOffset);
    bullet->InitAttribute(m_Row, m_fAngle);
    m_pBulletBatch->addChild(bullet);
}
