#pragma once
// Sine-shaped slow start and end: (1 - cos(t pi)) / 2.

#include "engine/actions/ActionEase.h"

namespace eng {

class EaseSineInOut : public ActionEase {
public:
    static EaseSineInOut* create(ActionInterval* inner);
    explicit EaseSineInOut(ActionInterval* inner) : ActionEase(inner) {}

    EaseSineInOut* clone() const override;
    ActionEase* reverse() const override;
    float ease(float t) const override;
};

} // namespace eng
