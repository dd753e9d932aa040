#pragma once
// Scales the target from its scale at the start to the given one; t == 1 sets it exactly.

#include "engine/actions/ActionInterval.h"

namespace eng {

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    ScaleTo(float duration, float scaleX, float scaleY)
        : ActionInterval(duration), m_endX(scaleX), m_endY(scaleY) {}

    ScaleTo* clone() const override;
    // Plays it backwards: from the end scale back to the starting one.
    ActionInterval* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float m_endX, m_endY;
    float m_startX = 1, m_startY = 1;
};

} // namespace eng
