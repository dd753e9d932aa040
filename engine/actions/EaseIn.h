/*
 * Wraps an inner action in a power curve.
 */
#pragma once
// Slow start: t^rate.

#include "engine/actions/ActionEase.h"

namespace eng {

class EaseIn : public ActionEase {
public:
    static EaseIn* create(ActionInterval* inner, float rate);
    // Does not check inner for null; create() does.
    EaseIn(ActionInterval* inner, float rate) : ActionEase(inner), m_rate(rate) {}

    EaseIn* clone() const override;
    ActionEase* reverse() const override;
    float ease(float t) const override;
    float getRate() const { return m_rate; }

private:
    // Exponent: above 1 starts slowly, 1 is linear.
    float m_rate;
};

} // namespace eng
