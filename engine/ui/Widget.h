#pragma once
// Base of every layout widget: a node that can take touches.
//
// Touch policy (applied by the TouchGroup that hosts the tree): a touch begins on
// the topmost visible, enabled, touch-enabled widget under the finger whose
// ancestors are all visible and enabled. That widget then gets the touch's moves
// and its end. A touch that ends on the widget it began on is a release (Ended);
// one that ends anywhere else is Canceled. The pressed (highlighted) state
// follows the finger while it is down.

#include "engine/scene/Node.h"

#include <functional>
#include <string>

namespace eng::ui {

enum class TouchEventType { Began, Moved, Ended, Canceled };

class Widget : public Node {
public:
    using TouchCallback = std::function<void(Widget*, TouchEventType)>;

    static Widget* create();
    Widget();
    ~Widget() override;

    // Content size (the touch area and what looks stretch to).
    virtual void setSize(Size size) { setContentSize(size); }
    Size getSize() const { return getContentSize(); }
    void setContentSize(Size size) override;

    // Disabled widgets (and everything inside them) take no touches and show their
    // disabled look.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    // Not bright: the disabled look, touches still arrive.
    virtual void setBright(bool bright);
    bool isBright() const { return m_bright; }
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return m_touchEnabled; }
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);

    void addTouchEventListener(TouchCallback callback) { m_touchListener = std::move(callback); }

    // Children are cut to this widget's rectangle when drawing and touching.
    virtual void setClippingEnabled(bool enabled) { m_clipping = enabled; }
    bool isClippingEnabled() const { return m_clipping; }

    // The point, in world space, lies inside the hit area.
    bool hitTest(Vec2 worldPoint) const;
    // The rectangle, in this widget's space, that takes touches: the content rectangle,
    // or more where the widget reaches past it (a slider's thumb).
    virtual Rect hitArea() const;
    // Some clipping ancestor hides the point.
    bool isClippedOut(Vec2 worldPoint) const;
    // Visible, enabled and touch-enabled, with every ancestor visible and every
    // widget ancestor enabled.
    bool canReceiveTouches() const;
    // The topmost widget of this subtree that takes a touch at the point, or nullptr;
    // a probe finds it without sorting any children.
    Widget* findTouchTarget(Vec2 worldPoint, bool probe = false);

    // Distance a finger must travel along a scroll axis before a drag scrolls.
    static constexpr float kDragThreshold = 8.0f;
    // Scroll and page views take over a drag that begins on a widget inside them.
    virtual bool isScrollContainer() const { return false; }
    // Whether a drag from `start` to `now` is a scroll for this container.
    virtual bool wantsDrag(Vec2 /*start*/, Vec2 /*now*/) const { return false; }

    // Touch entry points (called by TouchGroup with world points). onTouchBegan
    // returns whether the widget takes the touch.
    virtual bool onTouchBegan(Vec2 worldPoint);
    virtual void onTouchMoved(Vec2 worldPoint);
    virtual void onTouchEnded(Vec2 worldPoint);
    virtual void onTouchCancelled(Vec2 worldPoint);

    // The root of a loaded layout, known to ActionManagerEx (which it leaves when destroyed).
    void markLayoutRoot() { m_layoutRoot = true; }
    bool isLayoutRoot() const { return m_layoutRoot; }

    Vec2 getTouchStartPos() const { return m_touchStart; }
    Vec2 getTouchMovePos() const { return m_touchMove; }
    Vec2 getTouchEndPos() const { return m_touchEnd; }

protected:
    // Looks follow these changes.
    virtual void onPressStateChanged() {}
    virtual void onBrightStateChanged() {}
    virtual void onSizeChanged() {}
    // Reported after the touch listener for a release (check boxes toggle here).
    virtual void onReleased() {}

    void fireTouchEvent(TouchEventType type);
    // Disabled or not bright: which look to show.
    bool showsDisabledLook() const { return !m_enabled || !m_bright; }
    // Displayed colour and opacity as one vertex colour.
    Color4B drawColor() const;

    void beginVisit(Renderer& renderer, const Affine& world) override;
    void endVisit(Renderer& renderer, const Affine& world) override;

private:
    bool m_enabled = true;
    bool m_bright = true;
    bool m_touchEnabled = false;
    bool m_highlighted = false;
    bool m_clipping = false;
    bool m_scissorPushed = false;
    bool m_layoutRoot = false;
    Vec2 m_touchStart, m_touchMove, m_touchEnd;
    TouchCallback m_touchListener;
};

} // namespace eng::ui
