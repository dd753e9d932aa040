#pragma once
// Base of the easings: runs an inner action with its progress passed through
// ease(t). The ends are kept exact (t == 0 and t == 1 pass through unchanged).

#include "engine/actions/ActionInterval.h"

namespace eng {

class ActionEase : public ActionInterval {
public:
    explicit ActionEase(ActionInterval* inner);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    ActionInterval* getInnerAction() const { return m_inner.get(); }
    virtual float ease(float t) const = 0;

protected:
    RefPtr<ActionInterval> m_inner;
};

} // namespace eng
