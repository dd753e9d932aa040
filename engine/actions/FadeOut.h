#pragma once
// Fades the target to full transparency.

#include "engine/actions/FadeTo.h"

namespace eng {

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    explicit FadeOut(float duration) : FadeTo(duration, 0) {}

    FadeOut* clone() const override;
    ActionInterval* reverse() const override;
};

} // namespace eng
