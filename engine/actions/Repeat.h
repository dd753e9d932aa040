#pragma once
// Runs an action a number of times in a row (restarted each time, so a MoveBy
// repeated three times moves three deltas); time carries over between rounds.

#include "engine/actions/ActionInterval.h"

namespace eng {

class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    Repeat(FiniteTimeAction* action, unsigned times);

    Repeat* clone() const override;
    Repeat* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    unsigned completedRounds() const { return m_done; }

private:
    RefPtr<FiniteTimeAction> m_inner;
    unsigned m_times;
    unsigned m_done = 0;
    bool m_innerRunning = false;
};

} // namespace eng
