/*
 * Scales each axis by its own factor: startWithTarget takes the base from the node, and update
 * moves linearly from there.
 */
#include "engine/actions/ScaleBy.h"

#include "engine/scene/Node.h"

namespace eng {

ScaleBy* ScaleBy::create(float duration, float factor) {
    return create(duration, factor, factor);
}
ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    return createAutoreleased<ScaleBy>(duration, factorX, factorY);
}
ScaleBy* ScaleBy::clone() const {
    return create(m_duration, m_factorX, m_factorY);
}
// Each factor becomes its reciprocal, so 4 gives 0.25; zero has none, hence the test before
// dividing.
ScaleBy* ScaleBy::reverse() const {
    return create(m_duration, m_factorX != 0 ? 1.0f / m_factorX : 0.0f,
                  m_factorY != 0 ? 1.0f / m_factorY : 0.0f);
}

void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startX = target->getScaleX();
    m_startY = target->getScaleY();
}

void ScaleBy::update(float t) {
    if (!m_target) return;
    float endX = m_startX * m_factorX, endY = m_startY * m_factorY;
    // Writes the product itself, since start + (end - start) * t can miss it by a rounding error.
    if (t >= 1.0f) {
        m_target->setScaleX(endX);
        m_target->setScaleY(endY);
        return;
    }
    m_target->setScaleX(m_startX + (endX - m_startX) * t);
    m_target->setScaleY(m_startY + (endY - m_startY) * t);
}

} // namespace eng
