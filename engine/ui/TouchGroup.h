#pragma once
// The host of a layout: a layer whose targeted touch handler (priority 0,
// swallowing) claims a touch when it begins on a widget that takes touches (see
// Widget), searching from the top of the draw order down. Touches on a spot
// with no such widget are not claimed and reach the handlers behind.
//
// A drag that begins on a widget inside a scroll or page view turns into a
// scroll once it travels past the view's threshold: the widget gets Canceled
// and the view takes the rest of the touch.

#include "engine/scene/Layer.h"

#include <string>

namespace eng::ui {

class Widget;

class TouchGroup : public Layer {
public:
    static TouchGroup* create();
    TouchGroup();
    ~TouchGroup() override;

    void addWidget(Widget* widget);
    void removeWidget(Widget* widget);
    void clear();
    // Searches every widget added, whole trees.
    Widget* getWidgetByName(const std::string& name) const;
    Widget* getWidgetByTag(int tag) const;

    // The widget holding the touch in progress (tests, debugging).
    Widget* getTouchedWidget() const { return m_touched.get(); }

    // A touch in progress is cancelled when the group leaves the scene.
    void onExit() override;

    bool onTouchBegan(const Touch& touch) override;
    Ref* hoverTarget(Vec2 location) override;
    void onTouchMoved(const Touch& touch) override;
    void onTouchEnded(const Touch& touch) override;
    void onTouchCancelled(const Touch& touch) override;

protected:
    // Touches switched off mid-touch (a panel closing): the widget is cancelled
    // now, not left pressed until some later touch.
    void onTouchUnregistered() override;

private:
    // The widget can no longer take the touch it holds (hidden, disabled, removed).
    bool lostTouch() const;
    void releaseTouch();

    RefPtr<Widget> m_touched;
    // The nearest scroll or page view around the touched widget, which may take the drag over.
    RefPtr<Widget> m_scroller;
    int m_touchId = -1;
    Vec2 m_touchStart;
};

} // namespace eng::ui
