#pragma once
// Base of the actions that take time. step() sums the elapsed time (in double,
// so sums of frame times do not drift) and calls update(elapsed / duration),
// clamped; the step that reaches the duration calls update(1) exactly.
// Subclasses implement startWithTarget (call the base first), update, clone and
// reverse; frame animations and the like subclass this directly.

#include "engine/actions/FiniteTimeAction.h"
#include "engine/sched/Scheduler.h"

namespace eng {

class ActionInterval : public FiniteTimeAction {
public:
    bool isDone() const override { return m_elapsed + kTimeEpsilon >= m_duration; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;

    // Seconds since the start (may exceed the duration by the last step's overshoot).
    double getElapsed() const { return m_elapsed; }
    // Starts the next round on the same target exactly as stop() then startWithTarget()
    // would, only cheaper; false, with nothing done, when it cannot. A RepeatForever asks
    // at the end of each round.
    virtual bool restartInPlace() { return false; }
    // One step of a RepeatForever around this action, the same as its generic rounds
    // (step, then while a round has ended, at most maxRounds: the next round with the time
    // left over, restarted in place or stopped and started again on `target`), taken
    // without the virtual calls; false, with nothing done, leaves it to the generic rounds.
    virtual bool stepRepeating(float /*dt*/, Node* /*target*/, int /*maxRounds*/) { return false; }

    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override = 0;

protected:
    explicit ActionInterval(float duration) : FiniteTimeAction(duration) {}

    double m_elapsed = 0;
};

} // namespace eng
