/*
 * Plays child actions back to back on one timeline. The constructor gives each child a start time
 * in seconds; update turns t into seconds and moves the cursor m_next over the parts, starting,
 * updating and stopping them in turn. startWithTarget puts the cursor back to the first part, so
 * it has to run before update.
 */
#include "engine/actions/Sequence.h"

#include "engine/base/Log.h"
#include "engine/sched/Scheduler.h"

#include <algorithm>

namespace eng {

namespace {
// Adds in double, as the constructor does for start times, and narrows to float once at the end.
float totalDuration(const std::vector<FiniteTimeAction*>& actions) {
    double d = 0;
    for (FiniteTimeAction* a : actions)
        if (a) d += a->getDuration();
    return static_cast<float>(d);
}
} // namespace

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return createAutoreleased<Sequence>(actions);
}

Sequence::Sequence(const std::vector<FiniteTimeAction*>& actions) : ActionInterval(totalDuration(actions)) {
    double start = 0;
    m_parts.reserve(actions.size());
    for (FiniteTimeAction* a : actions) {
        if (!a) {
            LogError("Sequence: null action skipped");
            continue;
        }
        m_parts.push_back({a, start});
        start += a->getDuration();
    }
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (const Part& p : m_parts)
        copies.push_back(p.action->clone());
    return create(copies);
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (auto it = m_parts.rbegin(); it != m_parts.rend(); ++it)
        reversed.push_back(it->action->reverse());
    return create(reversed);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_next = 0;
    m_nextStarted = false;
}

void Sequence::stop() {
    // Only the part under the cursor can be running: earlier ones were stopped in update, later
    // ones have not started.
    if (m_next < m_parts.size() && m_nextStarted && m_parts[m_next].action->getTarget())
        m_parts[m_next].action->stop();
    m_nextStarted = false;
    ActionInterval::stop();
}

void Sequence::update(float t) {
    Node* target = m_target;
    if (!target) return;
    double local = t >= 1.0f ? m_duration : static_cast<double>(t) * m_duration;
    while (m_next < m_parts.size()) {
        FiniteTimeAction* a = m_parts[m_next].action.get();
        double start = m_parts[m_next].start;
        // At t >= 1 no part is held back, so what is left all runs in this call.
        if (t < 1.0f && local + kTimeEpsilon < start) break;
        if (!m_nextStarted) {
            m_nextStarted = true;
            a->startWithTarget(target);
        }
        double end = start + a->getDuration();
        // With two 0.5 s parts and t = 0.6, the first gets update(1) and the second starts and
        // gets (0.6 - 0.5) / 0.5 = 0.2.
        if (t >= 1.0f || local + kTimeEpsilon >= end) {
            RefPtr<FiniteTimeAction> keep = a;
            a->update(1.0f);
            if (!m_target) return; // a callback stopped this sequence
            a->stop();
            ++m_next;
            m_nextStarted = false;
            continue;
        }
        // A part of zero length has already finished above, so the divisor is positive. The
        // epsilon can let a part start slightly early, which makes sub negative until it is
        // clamped.
        float sub = static_cast<float>((local - start) / a->getDuration());
        a->update(std::clamp(sub, 0.0f, 1.0f));
        break;
    }
}

} // namespace eng
