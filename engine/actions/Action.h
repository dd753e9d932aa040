#pragma once
// Base of every action. An action is started on a target by the ActionManager
// (Node::runAction), stepped once per frame with the frame's scaled dt and
// stopped when done or when removed. Subclasses map progress t in [0, 1] onto
// the target in update(); t == 1 must land exactly on the end value.

#include "engine/base/Ref.h"

namespace eng {

class Node;

constexpr int kActionTagInvalid = -1;

class Action : public Ref {
public:
    ~Action() override;

    // A fresh, unstarted copy (autoreleased).
    virtual Action* clone() const = 0;
    // The action that undoes this one (autoreleased).
    virtual Action* reverse() const = 0;

    virtual bool isDone() const = 0;
    virtual void startWithTarget(Node* target);
    // Detaches from the target; called once when the action finishes or is removed.
    virtual void stop();
    // Advances by dt seconds (already scaled by the time scale).
    virtual void step(float dt) = 0;
    // Applies progress t (0 = start, 1 = end).
    virtual void update(float t) = 0;
    // A hint a few targets ahead of this action's step: fetch what the step will read
    // through this action (it is already fetched itself). Changes nothing.
    virtual void prefetch() const {}

    Node* getTarget() const { return m_target; }
    // The node it was last started on (stays set after stop()).
    Node* getOriginalTarget() const { return m_originalTarget; }
    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

protected:
    Action() = default;

    Node* m_target = nullptr; // the ActionManager keeps it alive while running
    Node* m_originalTarget = nullptr;
    int m_tag = kActionTagInvalid;
};

} // namespace eng
