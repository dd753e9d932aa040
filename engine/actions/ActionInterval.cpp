/*
 * Turns summed frame time into progress for update().
 */
#include "engine/actions/ActionInterval.h"

#include "engine/sched/Scheduler.h"

#include <algorithm>

namespace eng {

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_elapsed = 0;
}

void ActionInterval::step(float dt) {
    m_elapsed += dt;
    float t = 1.0f;
    // A zero duration already counts as done here, which skips the division.
    if (!isDone()) t = std::clamp(static_cast<float>(m_elapsed / m_duration), 0.0f, 1.0f);
    update(t);
}

} // namespace eng
