/*
 * Makes its target visible whatever progress value update gets; its reverse is a Hide.
 */
#include "engine/actions/Show.h"

#include "engine/actions/Hide.h"
#include "engine/scene/Node.h"

namespace eng {

Show* Show::create() {
    return createAutoreleased<Show>();
}
Show* Show::clone() const {
    return create();
}
ActionInstant* Show::reverse() const {
    return Hide::create();
}

void Show::update(float) {
    if (m_target) m_target->setVisible(true);
}

} // namespace eng
