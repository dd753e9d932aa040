#include "engine/actions/JumpBy.h"

#include "engine/scene/Node.h"

#include <cmath>

namespace eng {

JumpBy* JumpBy::create(float duration, Vec2 delta, float height, int jumps) {
    return createAutoreleased<JumpBy>(duration, delta, height, jumps);
}
JumpBy* JumpBy::clone() const {
    return create(m_duration, m_delta, m_height, m_jumps);
}
JumpBy* JumpBy::reverse() const {
    return create(m_duration, -m_delta, m_height, m_jumps);
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = m_previous = target->getPosition();
}

void JumpBy::update(float t) {
    if (!m_target) return;
    m_start += m_target->getPosition() - m_previous;
    Vec2 p;
    if (t >= 1.0f) {
        p = m_start + m_delta;
    } else {
        float f = std::fmod(t * static_cast<float>(m_jumps), 1.0f);
        float hop = m_height * 4.0f * f * (1.0f - f);
        p = m_start + Vec2(m_delta.x * t, m_delta.y * t + hop);
    }
    m_target->setPosition(p);
    m_previous = p;
}

} // namespace eng
