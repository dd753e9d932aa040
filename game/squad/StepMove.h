#pragma once
// The squad's steady walk toward a point: a fixed step per frame along the heading
// taken when the target was set, landing exactly on the target within one step.
// The hero and every partner move this way.

#include "engine/base/Geometry.h"
#include "engine/base/Trig.h"
#include "engine/scene/Node.h"

#include <cmath>

// The per-frame velocity of a `step`-point walk from `from` toward `to`.
inline eng::Vec2 StepVelocity(eng::Vec2 from, eng::Vec2 to, float step) {
    const float angle = eng::Atan2(to.x - from.x, to.y - from.y);
    return eng::Vec2(eng::Sin(angle) * step, eng::Cos(angle) * step);
}

// One frame of the walk; false once the node has landed on the target.
inline bool StepToward(eng::Node& node, eng::Vec2 target, eng::Vec2 velocity, float step) {
    const eng::Vec2 p = node.getPosition();
    if (p.distance(target) < step) {
        node.setPosition(target);
        return false;
    }
    node.setPosition(p + velocity);
    return true;
}
