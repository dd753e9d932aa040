/*
 * Wraps an inner action in a sine curve that has no rate to set.
 */
#pragma once
// Sine-shaped slow start: 1 - cos(t pi / 2).

#include "engine/actions/ActionEase.h"

namespace eng {

class EaseSineIn : public ActionEase {
public:
    static EaseSineIn* create(ActionInterval* inner);
    // Does not check inner for null; create() does.
    explicit EaseSineIn(ActionInterval* inner) : ActionEase(inner) {}

    EaseSineIn* clone() const override;
    ActionEase* reverse() const override;
    float ease(float t) const override;
};

} // namespace eng
