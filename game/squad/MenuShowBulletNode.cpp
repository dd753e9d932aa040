/*
 * Paces one preview burst from frame time: InitQueue loads the counters, UpdataQueue gathers dt
 * until an interval is full, and UpdataAttackScatter then spends one bullet or ends the burst.
 */
#include "squad/MenuShowBulletNode.h"

#include "engine/sched/Scheduler.h"
#include "squad/MenuShowBullet.h"

CMenuShowBulletNode* CMenuShowBulletNode::create() {
    auto* node = new CMenuShowBulletNode();
    node->autorelease();
    return node;
}

void CMenuShowBulletNode::InitQueue(const sPlayerBulletAtt& row, eng::Vec2 offset, float angle,
                                    CMenuShowBullet* show) {
    m_Row = row;
    m_nRemain = row.AmountSmall;
    m_ptOffset = offset;
    m_fAngle = angle;
    m_pShow = show;
    m_dElapsed = 0;
    m_bRunning = show != nullptr;
}

bool CMenuShowBulletNode::UpdataQueue(float dt) {
    if (!m_bRunning) return false;
    m_dElapsed += dt;
    // At most one bullet leaves per call: with an interval of 0.1, a frame of 0.35 fires once, not
    // three times.
    if (m_dElapsed + eng::kTimeEpsilon < m_Row.IntervalSmall) return true;
    const float callDt = static_cast<float>(m_dElapsed);
    m_dElapsed = 0; // overshoot dropped, as with a timer
    return UpdataAttackScatter(callDt);
}

bool CMenuShowBulletNode::UpdataAttackScatter(float) {
    // With AmountSmall 3, the first three calls fire and the fourth stops the burst.
    if (m_nRemain <= 0 || !m_pShow) {
        m_bRunning = false;
        return false;
    }
    m_nRemain -= 1;
    // The preview's world position is the muzzle.
    m_pShow->FireBullet(m_pShow->convertToWorldSpace({0.0f, 0.0f}) + m_ptOffset, m_fAngle);
    return true;
}
