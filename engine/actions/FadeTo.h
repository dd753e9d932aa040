#pragma once
// Fades the target's opacity from its value at the start to the given one;
// t == 1 sets it exactly.

#include "engine/actions/ActionInterval.h"

#include <cstdint>

namespace eng {

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    FadeTo(float duration, uint8_t opacity) : ActionInterval(duration), m_to(opacity) {}

    FadeTo* clone() const override;
    // Plays it backwards: from the end opacity back to the starting one.
    ActionInterval* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    uint8_t m_to;
    uint8_t m_from = 255;
};

} // namespace eng
