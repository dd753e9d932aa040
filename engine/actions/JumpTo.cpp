/*
 * Moves a node to a fixed point along JumpArc, setting absolute positions, so moves made by others
 * are overwritten.
 */
#include "engine/actions/JumpTo.h"

#include "engine/actions/JumpBy.h"
#include "engine/actions/ReverseTime.h"
#include "engine/scene/Node.h"

namespace eng {

JumpTo* JumpTo::create(float duration, Vec2 position, float height, int jumps) {
    return createAutoreleased<JumpTo>(duration, position, height, jumps);
}
JumpTo* JumpTo::clone() const {
    return create(m_duration, m_end, m_height, m_jumps);
}
ActionInterval* JumpTo::reverse() const {
    // The start point is only read when the action starts, so no opposite jump can be built here.
    return ReverseTime::create(clone());
}

void JumpTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
}

void JumpTo::update(float t) {
    if (!m_target) return;
    if (t >= 1.0f) {
        // Set directly, since m_start + (m_end - m_start) can miss m_end by rounding.
        m_target->setPosition(m_end);
        return;
    }
    m_target->setPosition(m_start + JumpArc(m_end - m_start, m_height, m_jumps, t));
}

} // namespace eng
