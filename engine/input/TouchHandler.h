#pragma once
// A targeted touch handler. onTouchBegan returns true to claim the touch; the
// claimer then gets its moves and its end or cancel. getTouchOwner() names the
// object (usually the node) the dispatcher keeps alive while the handler is
// registered and during each call.

#include "engine/input/Touch.h"

namespace eng {

class Ref;

class TouchHandler {
public:
    virtual ~TouchHandler() = default;
    virtual bool onTouchBegan(const Touch& touch) = 0;
    virtual void onTouchMoved(const Touch&) {}
    virtual void onTouchEnded(const Touch&) {}
    virtual void onTouchCancelled(const Touch&) {}
    virtual Ref* getTouchOwner() { return nullptr; }
    // What a touch beginning at `location` would land on, found without changing
    // anything (a desktop pointer hovering); nullptr when this handler would not
    // claim it.
    virtual Ref* hoverTarget(Vec2 /*location*/) { return nullptr; }
};

} // namespace eng
