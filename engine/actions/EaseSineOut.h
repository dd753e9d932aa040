/*
 * Wraps an inner action in a sine curve without a rate.
 */
#pragma once
// Sine-shaped slow end: sin(t pi / 2).

#include "engine/actions/ActionEase.h"

namespace eng {

class EaseSineOut : public ActionEase {
public:
    static EaseSineOut* create(ActionInterval* inner);
    // Does not check inner for null; create() does.
    explicit EaseSineOut(ActionInterval* inner) : ActionEase(inner) {}

    EaseSineOut* clone() const override;
    ActionEase* reverse() const override;
    float ease(float t) const override;
};

} // namespace eng
