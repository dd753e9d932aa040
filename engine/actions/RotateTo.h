#pragma once
// Rotates the target (degrees, clockwise) the shorter way round to an angle;
// t == 1 sets the angle exactly.

#include "engine/actions/ActionInterval.h"

namespace eng {

class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float angle);
    RotateTo(float duration, float angle) : ActionInterval(duration), m_end(angle) {}

    RotateTo* clone() const override;
    // Plays it backwards: from the end angle back to the starting one.
    ActionInterval* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float m_end;
    float m_start = 0;
    float m_diff = 0;
};

} // namespace eng
