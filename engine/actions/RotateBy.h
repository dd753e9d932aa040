#pragma once
// Rotates the target by an angle (degrees, clockwise); t == 1 sets start + angle exactly.

#include "engine/actions/ActionInterval.h"

namespace eng {

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float angle);
    RotateBy(float duration, float angle) : ActionInterval(duration), m_angle(angle) {}

    RotateBy* clone() const override;
    RotateBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float m_angle;
    float m_start = 0;
};

} // namespace eng
