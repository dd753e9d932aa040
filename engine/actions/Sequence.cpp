#include "engine/actions/Sequence.h"

#include "engine/base/Log.h"
#include "engine/sched/Scheduler.h"

#include <algorithm>

namespace eng {

namespace {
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
    for (FiniteTimeAction* a : actions) {
        if (!a) {
            LogError("Sequence: null action skipped");
            continue;
        }
        m_actions.emplace_back(a);
        m_starts.push_back(start);
        start += a->getDuration();
    }
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (const auto& a : m_actions)
        copies.push_back(a->clone());
    return create(copies);
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (auto it = m_actions.rbegin(); it != m_actions.rend(); ++it)
        reversed.push_back((*it)->reverse());
    return create(reversed);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_next = 0;
    m_nextStarted = false;
}

void Sequence::stop() {
    if (m_next < m_actions.size() && m_nextStarted && m_actions[m_next]->getTarget())
        m_actions[m_next]->stop();
    m_nextStarted = false;
    ActionInterval::stop();
}

void Sequence::update(float t) {
    Node* target = m_target;
    if (!target) return;
    double local = t >= 1.0f ? m_duration : static_cast<double>(t) * m_duration;
    while (m_next < m_actions.size()) {
        FiniteTimeAction* a = m_actions[m_next].get();
        double start = m_starts[m_next];
        if (t < 1.0f && local + kTimeEpsilon < start) break;
        if (!m_nextStarted) {
            m_nextStarted = true;
            a->startWithTarget(target);
        }
        double end = start + a->getDuration();
        if (t >= 1.0f || local + kTimeEpsilon >= end) {
            RefPtr<FiniteTimeAction> keep = a;
            a->update(1.0f);
            if (!m_target) return; // a callback stopped this sequence
            a->stop();
            ++m_next;
            m_nextStarted = false;
            continue;
        }
        float sub = static_cast<float>((local - start) / a->getDuration());
        a->update(std::clamp(sub, 0.0f, 1.0f));
        break;
    }
}

} // namespace eng
