/*
 * Moves a node by a delta on top of a base that follows outside moves.
 */
#include "engine/actions/MoveBy.h"

#include "engine/scene/Node.h"

namespace eng {

MoveBy* MoveBy::create(float duration, Vec2 delta) {
    return createAutoreleased<MoveBy>(duration, delta);
}
MoveBy* MoveBy::clone() const {
    return create(m_duration, m_delta);
}
MoveBy* MoveBy::reverse() const {
    return create(m_duration, -m_delta);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = m_previous = target->getPosition();
}

void MoveBy::update(float t) {
    if (!m_target) return;
    // Any difference from the position last set here is someone else's move. If x was left at 10
    // and is now 13, the base shifts by 3.
    m_start += m_target->getPosition() - m_previous;
    Vec2 p = t >= 1.0f ? m_start + m_delta : m_start + m_delta * t;
    m_target->setPosition(p);
    m_previous = p;
}

} // namespace eng
