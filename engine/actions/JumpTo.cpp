#include "engine/actions/JumpTo.h"

#include "engine/actions/ReverseTime.h"
#include "engine/scene/Node.h"

#include <cmath>

namespace eng {

JumpTo* JumpTo::create(float duration, Vec2 position, float height, int jumps) {
    return createAutoreleased<JumpTo>(duration, position, height, jumps);
}
JumpTo* JumpTo::clone() const {
    return create(m_duration, m_end, m_height, m_jumps);
}
ActionInterval* JumpTo::reverse() const {
    return ReverseTime::create(clone());
}

void JumpTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
}

void JumpTo::update(float t) {
    if (!m_target) return;
    if (t >= 1.0f) {
        m_target->setPosition(m_end);
        return;
    }
    Vec2 delta = m_end - m_start;
    float f = std::fmod(t * static_cast<float>(m_jumps), 1.0f);
    float hop = m_height * 4.0f * f * (1.0f - f);
    m_target->setPosition(m_start + Vec2(delta.x * t, delta.y * t + hop));
}

} // namespace eng
