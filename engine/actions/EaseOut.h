#pragma once
// Slow end: 1 - (1 - t)^rate, the time mirror of EaseIn.

#include "engine/actions/ActionEase.h"

namespace eng {

class EaseOut : public ActionEase {
public:
    static EaseOut* create(ActionInterval* inner, float rate);
    EaseOut(ActionInterval* inner, float rate) : ActionEase(inner), m_rate(rate) {}

    EaseOut* clone() const override;
    ActionEase* reverse() const override;
    float ease(float t) const override;
    float getRate() const { return m_rate; }

private:
    float m_rate;
};

} // namespace eng
