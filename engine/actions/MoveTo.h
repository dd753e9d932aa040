#pragma once
// Moves the target in a straight line from where it is at the start to a
// point; t == 1 sets the point exactly.

#include "engine/actions/ActionInterval.h"
#include "engine/base/Geometry.h"

namespace eng {

class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, Vec2 position);
    MoveTo(float duration, Vec2 position) : ActionInterval(duration), m_end(position) {}

    MoveTo* clone() const override;
    // Plays it backwards: from the end point back to where it started.
    ActionInterval* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Vec2 m_end;
    Vec2 m_start;
};

} // namespace eng
