/*
 * Runs several actions side by side on one target. startWithTarget starts them together; update
 * turns t into seconds and gives unfinished children progress measured against their own duration.
 * m_finished shares its index with m_actions, so that update and stop pass over children that have
 * ended.
 */
#include "engine/actions/Spawn.h"

#include "engine/base/Log.h"
#include "engine/sched/Scheduler.h"

#include <algorithm>

namespace eng {

namespace {
float longest(const std::vector<FiniteTimeAction*>& actions) {
    float d = 0;
    for (FiniteTimeAction* a : actions)
        if (a) d = std::max(d, a->getDuration());
    return d;
}
} // namespace

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    return createAutoreleased<Spawn>(actions);
}

Spawn::Spawn(const std::vector<FiniteTimeAction*>& actions) : ActionInterval(longest(actions)) {
    for (FiniteTimeAction* a : actions) {
        if (!a) {
            LogError("Spawn: null action skipped");
            continue;
        }
        m_actions.emplace_back(a);
    }
    // Sized from m_actions and not from the input, because nulls were dropped and both vectors
    // must line up.
    m_finished.assign(m_actions.size(), false);
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (const auto& a : m_actions)
        copies.push_back(a->clone());
    return create(copies);
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (const auto& a : m_actions)
        reversed.push_back(a->reverse());
    return create(reversed);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_finished.assign(m_actions.size(), false);
    for (auto& a : m_actions)
        a->startWithTarget(target);
}

void Spawn::stop() {
    for (size_t i = 0; i < m_actions.size(); ++i)
        if (!m_finished[i] && m_actions[i]->getTarget()) m_actions[i]->stop();
    ActionInterval::stop();
}

void Spawn::update(float t) {
    if (!m_target) return;
    double local = t >= 1.0f ? m_duration : static_cast<double>(t) * m_duration;
    for (size_t i = 0; i < m_actions.size(); ++i) {
        if (m_finished[i]) continue;
        RefPtr<FiniteTimeAction> a = m_actions[i];
        double d = a->getDuration();
        // With children of 0.5 s and 2 s, t = 0.5 is 1 s: the first gets update(1) and is stopped,
        // the second gets 1 / 2 = 0.5. At t >= 1 the rest finish, even if rounding leaves them
        // short.
        if (t >= 1.0f || local + kTimeEpsilon >= d) {
            m_finished[i] = true;
            a->update(1.0f);
            if (!m_target) return; // a callback stopped this spawn
            a->stop();
        } else {
            // A child of zero length takes the branch above, so this never divides by zero.
            a->update(std::clamp(static_cast<float>(local / d), 0.0f, 1.0f));
            if (!m_target) return;
        }
    }
}

} // namespace eng
