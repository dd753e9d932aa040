/*
 * Sets and clears the target, whose presence marks an action as running.
 */
#include "engine/actions/Action.h"

namespace eng {

Action::~Action() = default;

void Action::startWithTarget(Node* target) {
    m_target = target;
    m_originalTarget = target;
}

void Action::stop() {
    m_target = nullptr;
}

} // namespace eng
