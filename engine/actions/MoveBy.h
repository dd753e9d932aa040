#pragma once
// Moves the target by a delta. Moves made by others while it runs (another
// MoveBy, the game setting the position) are carried along: the action's base
// follows them, so stacked "by" actions add up and t == 1 lands on base + delta.

#include "engine/actions/ActionInterval.h"
#include "engine/base/Geometry.h"

namespace eng {

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, Vec2 delta);
    MoveBy(float duration, Vec2 delta) : ActionInterval(duration), m_delta(delta) {}

    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Vec2 m_delta;
    Vec2 m_start;
    Vec2 m_previous;
};

} // namespace eng
