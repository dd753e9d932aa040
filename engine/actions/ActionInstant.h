#pragma once
// An action that happens at once: on its first step, or in a Sequence in the
// frame the sequence reaches it.

#include "engine/actions/FiniteTimeAction.h"

namespace eng {

class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return m_done; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;

    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override = 0;

protected:
    ActionInstant() : FiniteTimeAction(0) {}

private:
    bool m_done = false;
};

} // namespace eng
