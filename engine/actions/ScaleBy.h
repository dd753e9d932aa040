#pragma once
// Multiplies the target's scale at the start by a factor; t == 1 sets start x factor exactly.

#include "engine/actions/ActionInterval.h"

namespace eng {

class ScaleBy : public ActionInterval {
public:
    static ScaleBy* create(float duration, float factor);
    static ScaleBy* create(float duration, float factorX, float factorY);
    ScaleBy(float duration, float factorX, float factorY)
        : ActionInterval(duration), m_factorX(factorX), m_factorY(factorY) {}

    ScaleBy* clone() const override;
    // The inverse factors (a zero factor stays zero).
    ScaleBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float m_factorX, m_factorY;
    float m_startX = 1, m_startY = 1;
};

} // namespace eng
