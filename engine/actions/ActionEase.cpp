/*
 * The wrapper keeps the clock; the inner action is started and stopped with it but gets only eased
 * progress, never its own step().
 */
#include "engine/actions/ActionEase.h"

namespace eng {

ActionEase::ActionEase(ActionInterval* inner) : ActionInterval(inner->getDuration()), m_inner(inner) {}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void ActionEase::stop() {
    if (m_inner->getTarget()) m_inner->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    if (!m_target) return;
    // Only t is clamped, so ease() may overshoot between the ends.
    m_inner->update(t >= 1.0f ? 1.0f : t <= 0.0f ? 0.0f : ease(t));
}

} // namespace eng
