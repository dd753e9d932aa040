/*
 * Holds a point and moves the target there in one update.
 */
#pragma once
// Sets the target's position.

#include "engine/actions/ActionInstant.h"
#include "engine/base/Geometry.h"

namespace eng {

class Place : public ActionInstant {
public:
    static Place* create(Vec2 position);
    explicit Place(Vec2 position) : m_position(position) {}

    Place* clone() const override;
    // Returns a Place for the same point, not for where the target was.
    Place* reverse() const override;
    void update(float t) override;

private:
    Vec2 m_position;
};

} // namespace eng
