/*
 * Moves a node along hops, adding the arc to a base that follows outside moves.
 */
#include "engine/actions/JumpBy.h"

#include "engine/scene/Node.h"

#include <cmath>

namespace eng {

// f is the fraction of the current hop. With 2 jumps, t = 0.25 gives f = 0.5, where hop equals the
// full height.
Vec2 JumpArc(Vec2 delta, float height, int jumps, float t) {
    float f = std::fmod(t * static_cast<float>(jumps), 1.0f);
    float hop = height * 4.0f * f * (1.0f - f);
    return Vec2(delta.x * t, delta.y * t + hop);
}

JumpBy* JumpBy::create(float duration, Vec2 delta, float height, int jumps) {
    return createAutoreleased<JumpBy>(duration, delta, height, jumps);
}
JumpBy* JumpBy::clone() const {
    return create(m_duration, m_delta, m_height, m_jumps);
}
JumpBy* JumpBy::reverse() const {
    // Only the delta is negated; the height keeps its sign, so the hops still go the same way up.
    return create(m_duration, -m_delta, m_height, m_jumps);
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Both must match the current position, or the first update would see a move nobody made.
    m_start = m_previous = target->getPosition();
}

void JumpBy::update(float t) {
    if (!m_target) return;
    m_start += m_target->getPosition() - m_previous;
    Vec2 p = m_start + (t >= 1.0f ? m_delta : JumpArc(m_delta, m_height, m_jumps, t));
    m_target->setPosition(p);
    m_previous = p;
}

} // namespace eng
