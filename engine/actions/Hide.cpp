/*
 * Hides the target and reverses into Show.
 */
#include "engine/actions/Hide.h"

#include "engine/actions/Show.h"
#include "engine/scene/Node.h"

namespace eng {

Hide* Hide::create() {
    return createAutoreleased<Hide>();
}
Hide* Hide::clone() const {
    return create();
}
ActionInstant* Hide::reverse() const {
    return Show::create();
}

// Time is ignored: an update at any t hides the target.
void Hide::update(float) {
    if (m_target) m_target->setVisible(false);
}

} // namespace eng
