/*
 * Plays an inner action several times by turning its own progress into rounds. Each update first
 * completes the rounds that have fully passed, then shows the current one at its fraction. m_done
 * counts completed rounds, and m_innerRunning is true while the inner action is started and not
 * yet stopped.
 */
#include "engine/actions/Repeat.h"

#include "engine/base/Log.h"
#include "engine/sched/Scheduler.h"

#include <algorithm>

namespace eng {

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) {
        LogError("Repeat: no action");
        return nullptr;
    }
    return createAutoreleased<Repeat>(action, times);
}

// Reads the action's duration, so action must not be null; create() checks that.
Repeat::Repeat(FiniteTimeAction* action, unsigned times)
    : ActionInterval(static_cast<float>(static_cast<double>(action->getDuration()) * times)), m_inner(action),
      m_times(times) {}

Repeat* Repeat::clone() const {
    return create(m_inner->clone(), m_times);
}
Repeat* Repeat::reverse() const {
    return create(m_inner->reverse(), m_times);
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_done = 0;
    m_innerRunning = false;
    if (m_times > 0) {
        m_inner->startWithTarget(target);
        m_innerRunning = true;
    }
}

void Repeat::stop() {
    if (m_innerRunning && m_inner->getTarget()) m_inner->stop();
    m_innerRunning = false;
    ActionInterval::stop();
}

void Repeat::update(float t) {
    Node* target = m_target;
    if (!target) return;
    double d = m_inner->getDuration();
    // Progress in rounds.
    double rounds = t >= 1.0f ? m_times : (d > 0 ? static_cast<double>(t) * m_duration / d : 0.0);
    // The time tolerance expressed in rounds, so rounding in t does not hold back a round that is
    // due.
    double eps = d > 0 ? kTimeEpsilon / d : 0.0;
    // Three rounds of 2 s at t = 0.5 give rounds = 1.5: one is completed and the next shown at
    // 0.5.
    while (m_done < m_times && (t >= 1.0f || rounds + eps >= m_done + 1.0)) {
        if (!m_innerRunning) {
            m_inner->startWithTarget(target);
            m_innerRunning = true;
        }
        m_inner->update(1.0f);
        if (!m_target) return; // a callback stopped this action
        m_inner->stop();
        m_innerRunning = false;
        ++m_done;
    }
    if (m_done < m_times && d > 0) {
        if (!m_innerRunning) {
            m_inner->startWithTarget(target);
            m_innerRunning = true;
        }
        // A round completed early through eps leaves rounds - m_done slightly negative, hence the
        // clamp.
        m_inner->update(std::clamp(static_cast<float>(rounds - m_done), 0.0f, 1.0f));
    }
}

} // namespace eng
