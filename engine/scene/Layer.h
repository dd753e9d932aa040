#pragma once
// A full-screen node that can take touches and the back key. Touches: enable
// them with setTouchEnabled; the layer registers with the touch dispatcher
// while it is running (from onEnter to onExit) at its priority (default 0)
// and swallow flag (default false), and gets the on* calls of TouchHandler.
// Override onTouchBegan to claim. Keys: setKeypadEnabled, then override
// onBackKey / onMenuKey.

#include "engine/input/KeyHandler.h"
#include "engine/input/TouchHandler.h"
#include "engine/scene/Node.h"

namespace eng {

class Layer : public Node, public TouchHandler, public KeyHandler {
public:
    static Layer* create();
    Layer();
    ~Layer() override;

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return m_touchEnabled; }
    void setTouchPriority(int priority);
    int getTouchPriority() const { return m_touchPriority; }
    void setSwallowsTouches(bool swallows);
    bool isSwallowsTouches() const { return m_swallowsTouches; }
    // Offered every touch that begins, before all others, whatever claims it later
    // (priority and swallowing no longer apply). See TouchDispatcher.
    void setWatchesAllTouches(bool watches);
    bool isWatchingAllTouches() const { return m_watchesTouches; }

    void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return m_keypadEnabled; }

    void onEnter() override;
    void onExit() override;

    bool onTouchBegan(const Touch& touch) override;
    Ref* getTouchOwner() override { return this; }
    Ref* getKeyOwner() override { return this; }

protected:
    // The layer's handler was just taken off the dispatcher (touches switched
    // off, or the layer left the scene): a touch it claimed will send nothing more.
    virtual void onTouchUnregistered() {}

private:
    void registerTouch();
    void unregisterTouch();
    void registerKeys();
    void unregisterKeys();

    bool m_touchEnabled = false;
    bool m_touchRegistered = false;
    int m_touchPriority = 0;
    bool m_swallowsTouches = false;
    bool m_watchesTouches = false;
    bool m_keypadEnabled = false;
    bool m_keysRegistered = false;
};

} // namespace eng
