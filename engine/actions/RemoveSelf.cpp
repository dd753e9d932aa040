/*
 * Takes the target out of its parent.
 */
#include "engine/actions/RemoveSelf.h"

#include "engine/scene/Node.h"

namespace eng {

RemoveSelf* RemoveSelf::create(bool cleanup) {
    return createAutoreleased<RemoveSelf>(cleanup);
}
RemoveSelf* RemoveSelf::clone() const {
    return create(m_cleanup);
}
RemoveSelf* RemoveSelf::reverse() const {
    // Removal keeps no record of the parent, so the reverse is simply another removal.
    return clone();
}

void RemoveSelf::update(float) {
    if (m_target) m_target->removeFromParent(m_cleanup);
}

} // namespace eng
