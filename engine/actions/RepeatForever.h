#pragma once
// Runs an action again and again until stopped; the time left over when one
// round ends goes into the next round in the same frame. Never done, so it
// cannot sit inside a Sequence or Spawn.

#include "engine/actions/Action.h"

namespace eng {

class ActionInterval;

class RepeatForever : public Action {
public:
    static RepeatForever* create(ActionInterval* action);
    explicit RepeatForever(ActionInterval* action);
    ~RepeatForever() override;

    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float) override {}
    void prefetch() const override;

    ActionInterval* getInnerAction() const { return m_inner.get(); }

private:
    RefPtr<ActionInterval> m_inner;
};

} // namespace eng
