/*
 * Turns a node to a fixed angle, with the signed turn worked out at the start.
 */
#include "engine/actions/RotateTo.h"

#include "engine/actions/ReverseTime.h"
#include "engine/scene/Node.h"

#include <cmath>

namespace eng {

RotateTo* RotateTo::create(float duration, float angle) {
    return createAutoreleased<RotateTo>(duration, angle);
}
RotateTo* RotateTo::clone() const {
    return create(m_duration, m_end);
}
ActionInterval* RotateTo::reverse() const {
    return ReverseTime::create(clone());
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getRotation();
    // fmod leaves a turn between -360 and 360; the two checks bring it within 180 either way. From
    // 350 to 10: -340 becomes 20, so it passes through 360.
    float diff = std::fmod(m_end - m_start, 360.0f);
    if (diff > 180.0f) diff -= 360.0f;
    if (diff < -180.0f) diff += 360.0f;
    m_diff = diff;
}

void RotateTo::update(float t) {
    if (!m_target) return;
    m_target->setRotation(t >= 1.0f ? m_end : m_start + m_diff * t);
}

} // namespace eng
