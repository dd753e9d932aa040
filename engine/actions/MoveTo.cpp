/*
 * Moves a node between the position read at the start and a fixed end, overwriting moves made by
 * others.
 */
#include "engine/actions/MoveTo.h"

#include "engine/actions/ReverseTime.h"
#include "engine/scene/Node.h"

namespace eng {

MoveTo* MoveTo::create(float duration, Vec2 position) {
    return createAutoreleased<MoveTo>(duration, position);
}
MoveTo* MoveTo::clone() const {
    return create(m_duration, m_end);
}
ActionInterval* MoveTo::reverse() const {
    return ReverseTime::create(clone());
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
}

void MoveTo::update(float t) {
    if (!m_target) return;
    // Uses m_end itself at the end, as the interpolated sum could miss it by rounding.
    m_target->setPosition(t >= 1.0f ? m_end : m_start + (m_end - m_start) * t);
}

} // namespace eng
