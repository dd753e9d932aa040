#pragma once
// Fades the target to full opacity.

#include "engine/actions/FadeTo.h"

namespace eng {

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    explicit FadeIn(float duration) : FadeTo(duration, 255) {}

    FadeIn* clone() const override;
    ActionInterval* reverse() const override;
};

} // namespace eng
