#pragma once
// A touch handler made of std::function callbacks, for code that is not a
// Layer. Reference counted; it owns itself as far as the dispatcher goes.

#include "engine/base/Ref.h"
#include "engine/input/TouchHandler.h"

#include <functional>

namespace eng {

class TouchListener : public Ref, public TouchHandler {
public:
    static TouchListener* create();

    std::function<bool(const Touch&)> began; // unset: never claims
    std::function<void(const Touch&)> moved;
    std::function<void(const Touch&)> ended;
    std::function<void(const Touch&)> cancelled;

    bool onTouchBegan(const Touch& touch) override;
    void onTouchMoved(const Touch& touch) override;
    void onTouchEnded(const Touch& touch) override;
    void onTouchCancelled(const Touch& touch) override;
    Ref* getTouchOwner() override { return this; }
};

} // namespace eng
