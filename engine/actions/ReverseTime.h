#pragma once
// Plays an action backwards in time (update(1 - t)). Meant for single actions
// such as a MoveTo or a FadeTo; compound actions reverse with reverse().

#include "engine/actions/ActionInterval.h"

namespace eng {

class ReverseTime : public ActionInterval {
public:
    static ReverseTime* create(FiniteTimeAction* action);
    explicit ReverseTime(FiniteTimeAction* action);

    ReverseTime* clone() const override;
    // The original action, playing forward again.
    ActionInterval* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    RefPtr<FiniteTimeAction> m_inner;
};

} // namespace eng
