/*
 * Puts the target at a fixed point.
 */
#include "engine/actions/Place.h"

#include "engine/scene/Node.h"

namespace eng {

Place* Place::create(Vec2 position) {
    return createAutoreleased<Place>(position);
}
Place* Place::clone() const {
    return create(m_position);
}
Place* Place::reverse() const {
    // The earlier position is not stored, so the reverse places at the same point.
    return create(m_position);
}

void Place::update(float) {
    if (m_target) m_target->setPosition(m_position);
}

} // namespace eng
