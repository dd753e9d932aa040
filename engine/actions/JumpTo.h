#pragma once
// Jumps the target to a point (see JumpBy for the path); t == 1 sets the point exactly.

#include "engine/actions/ActionInterval.h"
#include "engine/base/Geometry.h"

namespace eng {

class JumpTo : public ActionInterval {
public:
    static JumpTo* create(float duration, Vec2 position, float height, int jumps);
    JumpTo(float duration, Vec2 position, float height, int jumps)
        : ActionInterval(duration), m_end(position), m_height(height), m_jumps(jumps < 0 ? 0 : jumps) {}

    JumpTo* clone() const override;
    // Plays it backwards: from the end point back to where it started.
    ActionInterval* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Vec2 m_end;
    float m_height;
    int m_jumps;
    Vec2 m_start;
};

} // namespace eng
