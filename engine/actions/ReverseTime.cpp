/*
 * Runs an inner action with its time flipped. Start and stop are passed on to the inner action, so
 * it reads its starting values when this action starts. Updates then run it from its end to its
 * start.
 */
#include "engine/actions/ReverseTime.h"

#include "engine/actions/Sequence.h"

#include "engine/base/Log.h"

namespace eng {

ReverseTime* ReverseTime::create(FiniteTimeAction* action) {
    if (!action) {
        LogError("ReverseTime: no action");
        return nullptr;
    }
    return createAutoreleased<ReverseTime>(action);
}

ReverseTime::ReverseTime(FiniteTimeAction* action) : ActionInterval(action->getDuration()), m_inner(action) {}

ReverseTime* ReverseTime::clone() const {
    return create(m_inner->clone());
}

ActionInterval* ReverseTime::reverse() const {
    // Undoing the flip needs no second wrapper: a clone of the inner action already plays forward.
    FiniteTimeAction* forward = m_inner->clone();
    if (auto* interval = dynamic_cast<ActionInterval*>(forward)) return interval;
    // An instant action: a one-entry sequence keeps the result timed.
    return Sequence::create(std::vector<FiniteTimeAction*>{forward});
}

void ReverseTime::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void ReverseTime::stop() {
    if (m_inner->getTarget()) m_inner->stop();
    ActionInterval::stop();
}

void ReverseTime::update(float t) {
    if (!m_target) return;
    // Both ends are mapped exactly, so the inner action gets a true 1 at the start and never a
    // negative time.
    m_inner->update(t >= 1.0f ? 0.0f : t <= 0.0f ? 1.0f : 1.0f - t);
}

} // namespace eng
