/*
 * Fires a burst from a child node of the gun: one bullet at once, the rest by timer, then the node
 * removes itself.
 */
#include "squad/PlayerBulletNode.h"

#include "squad/PlayerBulletSprite.h"
#include "squad/PlayerEffectSprite.h"

CPlayerBulletNode* CPlayerBulletNode::create() {
    auto* node = new CPlayerBulletNode();
    node->autorelease();
    return node;
}

void CPlayerBulletNode::InitQueue(const sPlayerBulletAtt& row, eng::Vec2 offset, float angle) {
    m_BulletAtt = row;
    m_nAmount = row.AmountSmall;
    m_ptOffset = offset;
    m_fAngle = angle;
    UpdataAttackScatter(0.0f);
    // With AmountSmall 0 the call above has already detached the node, and no timer may start.
    // With 3 bullets, three calls fire and a fourth cleans up.
    if (getParent()) schedule(&CPlayerBulletNode::UpdataAttackScatter, row.IntervalSmall);
}

void CPlayerBulletNode::UpdataAttackScatter(float) {
    eng::Node* gun = getParent();
    if (m_nAmount <= 0 || !gun) {
        unscheduleAllSelectors();
        removeFromParent(true);
        return;
    }
    --m_nAmount;
    // The gun's place is read anew for each bullet; the flash below uses the bare offset, being
    // the gun's child.
    const eng::Vec2 p = gun->convertToWorldSpace(eng::Vec2()) + m_ptOffset;
    if (CPlayerBulletSprite* bullet = CPlayerBulletSprite::PlayerBulletSprite(m_BulletAtt)) {
        bullet->setPosition(p);
        bullet->InitAttribute(m_BulletAtt, m_fAngle);
    }
    if (CPlayerEffectSprite* flash =
            CPlayerEffectSprite::PlayerEffectSprite(m_BulletAtt.ResSend, m_ptOffset)) {
        flash->setFlippedY(true);
        gun->addChild(flash);
    }
}
