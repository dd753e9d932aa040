#pragma once
// Slow start and end: EaseIn over the first half, EaseOut over the second.

#include "engine/actions/ActionEase.h"

namespace eng {

class EaseInOut : public ActionEase {
public:
    static EaseInOut* create(ActionInterval* inner, float rate);
    EaseInOut(ActionInterval* inner, float rate) : ActionEase(inner), m_rate(rate) {}

    EaseInOut* clone() const override;
    ActionEase* reverse() const override;
    float ease(float t) const override;
    float getRate() const { return m_rate; }

private:
    float m_rate;
};

} // namespace eng
