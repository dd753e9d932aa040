/*
 * Interpolates a node's opacity from the value read in startWithTarget to a fixed end value.
 */
#include "engine/actions/FadeTo.h"

#include "engine/actions/ReverseTime.h"
#include "engine/scene/Node.h"

#include <cmath>

namespace eng {

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return createAutoreleased<FadeTo>(duration, opacity);
}
FadeTo* FadeTo::clone() const {
    return create(m_duration, m_to);
}
ActionInterval* FadeTo::reverse() const {
    // The start opacity is unknown until the action runs, so a clone is played with its time
    // flipped.
    return ReverseTime::create(clone());
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_from = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!m_target) return;
    if (t >= 1.0f) {
        m_target->setOpacity(m_to);
        return;
    }
    float v = static_cast<float>(m_from) + (static_cast<float>(m_to) - static_cast<float>(m_from)) * t;
    // A t below 0 can push v out of range, so it is clamped before narrowing. From 0 to 255, t =
    // 0.5 gives 127.5, stored as 128.
    m_target->setOpacity(static_cast<uint8_t>(std::lround(v < 0 ? 0 : v > 255 ? 255 : v)));
}

} // namespace eng
