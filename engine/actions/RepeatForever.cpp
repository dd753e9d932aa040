#include "engine/actions/RepeatForever.h"

#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"

namespace eng {

namespace {
// A round shorter than a frame repeats within the frame; cap it so a tiny
// duration cannot stall the frame.
constexpr int kMaxRoundsPerStep = 1000;
} // namespace

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) {
        LogError("RepeatForever: no action");
        return nullptr;
    }
    return createAutoreleased<RepeatForever>(action);
}

RepeatForever::RepeatForever(ActionInterval* action) : m_inner(action) {}
RepeatForever::~RepeatForever() = default;

RepeatForever* RepeatForever::clone() const {
    return create(m_inner->clone());
}
RepeatForever* RepeatForever::reverse() const {
    return create(m_inner->reverse());
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void RepeatForever::stop() {
    if (m_inner->getTarget()) m_inner->stop();
    Action::stop();
}

void RepeatForever::prefetch() const {
    // The inner action's fields span two lines.
    const char* inner = reinterpret_cast<const char*>(m_inner.get());
    __builtin_prefetch(inner);
    __builtin_prefetch(inner + 64);
}

void RepeatForever::step(float dt) {
    Node* target = m_target;
    if (!target) return;
    if (m_inner->stepRepeating(dt, target, kMaxRoundsPerStep)) return;
    m_inner->step(dt);
    for (int round = 0; round < kMaxRoundsPerStep && m_target && m_inner->isDone(); ++round) {
        double left = m_inner->getElapsed() - m_inner->getDuration();
        if (!m_inner->restartInPlace()) {
            m_inner->stop();
            m_inner->startWithTarget(target);
        }
        if (m_inner->getDuration() <= 0 || left <= 0) break; // next round starts next frame
        m_inner->step(static_cast<float>(left));
    }
}

} // namespace eng
