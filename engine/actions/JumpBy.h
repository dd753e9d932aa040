#pragma once
// Jumps the target by a delta: the straight move plus, per jump, a parabola of
// the given height (4 h f (1 - f) over each jump's fraction f). Like MoveBy it
// carries moves made by others; t == 1 lands on base + delta.

#include "engine/actions/ActionInterval.h"
#include "engine/base/Geometry.h"

namespace eng {

// Where a jump by `delta` stands at time t in [0, 1), from its start: the straight
// move plus, per jump, a parabola of `height`. JumpBy and JumpTo share it.
Vec2 JumpArc(Vec2 delta, float height, int jumps, float t);

class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float duration, Vec2 delta, float height, int jumps);
    JumpBy(float duration, Vec2 delta, float height, int jumps)
        : ActionInterval(duration), m_delta(delta), m_height(height), m_jumps(jumps < 0 ? 0 : jumps) {}

    JumpBy* clone() const override;
    JumpBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Vec2 m_delta;
    float m_height;
    int m_jumps;
    Vec2 m_start;
    Vec2 m_previous;
};

} // namespace eng
