/*
 * Moves both scale axes linearly from what the node has in startWithTarget to fixed end values.
 */
#include "engine/actions/ScaleTo.h"

#include "engine/actions/ReverseTime.h"
#include "engine/scene/Node.h"

namespace eng {

ScaleTo* ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}
ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return createAutoreleased<ScaleTo>(duration, scaleX, scaleY);
}
ScaleTo* ScaleTo::clone() const {
    return create(m_duration, m_endX, m_endY);
}
// The starting scale is known only once the action runs, so no ScaleTo with swapped ends can be
// built here; a clone is wrapped instead.
ActionInterval* ScaleTo::reverse() const {
    return ReverseTime::create(clone());
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startX = target->getScaleX();
    m_startY = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!m_target) return;
    // Uses the given values directly, so no rounding is left in the final scale.
    if (t >= 1.0f) {
        m_target->setScaleX(m_endX);
        m_target->setScaleY(m_endY);
        return;
    }
    m_target->setScaleX(m_startX + (m_endX - m_startX) * t);
    m_target->setScaleY(m_startY + (m_endY - m_startY) * t);
}

} // namespace eng
