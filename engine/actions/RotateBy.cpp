/*
 * Turns a node by an angle from the rotation read at the start.
 */
#include "engine/actions/RotateBy.h"

#include "engine/scene/Node.h"

namespace eng {

RotateBy* RotateBy::create(float duration, float angle) {
    return createAutoreleased<RotateBy>(duration, angle);
}
RotateBy* RotateBy::clone() const {
    return create(m_duration, m_angle);
}
RotateBy* RotateBy::reverse() const {
    return create(m_duration, -m_angle);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getRotation();
}

void RotateBy::update(float t) {
    if (!m_target) return;
    // Computed from m_start, so rotations set by others meanwhile are overwritten. From 30 by 90,
    // t = 0.5 gives 75.
    m_target->setRotation(t >= 1.0f ? m_start + m_angle : m_start + m_angle * t);
}

} // namespace eng
