#pragma once
// A clipped view onto a larger inner container, scrolled by dragging.
//
// Children added to the scroll view go to the inner container; their positions
// are measured from the container's bottom-left corner. Vertical percent 0 shows
// the top of the content, 100 its bottom: with range = inner height - view height,
// the container's y is range * percent / 100 - range. jumpTo* moves at once and
// reports nothing; drags and scrollTo* report Scrolling as the content moves.

#include "engine/ui/Layout.h"

#include <functional>

namespace eng::ui {

enum class ScrollViewDirection { Vertical, Horizontal };
enum class ScrollViewEventType {
    ScrollToTop,
    ScrollToBottom,
    ScrollToLeft,
    ScrollToRight,
    Scrolling,
    BounceTop,
    BounceBottom,
    BounceLeft,
    BounceRight
};

class ScrollView : public Layout {
public:
    using EventCallback = std::function<void(ScrollView*, ScrollViewEventType)>;

    static ScrollView* create();
    ScrollView();
    ~ScrollView() override;

    // Clears the inner container (the container itself stays).
    void removeAllChildren(bool cleanup = true) override;

    Layout* getInnerContainer() const { return m_inner; }
    // Raised to the view's size where smaller; the content's top edge stays where it was.
    void setInnerContainerSize(Size size);
    Size getInnerContainerSize() const;

    void setDirection(ScrollViewDirection direction);
    ScrollViewDirection getDirection() const { return m_direction; }
    void setBounceEnabled(bool enabled) { m_bounce = enabled; }
    bool isBounceEnabled() const { return m_bounce; }

    void jumpToTop();
    void jumpToBottom();
    void jumpToPercentVertical(float percent);

    // Moves over `time` seconds of scheduler time; attenuated slows down towards the end.
    void scrollToPercentVertical(float percent, float time, bool attenuated);
    bool isAutoScrolling() const { return m_autoScrolling; }

    // Where the content is now, in the percent of jumpToPercent*.
    float getScrolledPercentVertical() const;

    void addEventListener(EventCallback callback) { m_listener = std::move(callback); }

    bool isScrollContainer() const override { return true; }
    bool wantsDrag(Vec2 start, Vec2 now) const override;
    bool onTouchBegan(Vec2 worldPoint) override;
    void onTouchMoved(Vec2 worldPoint) override;
    void onTouchEnded(Vec2 worldPoint) override;
    void onTouchCancelled(Vec2 worldPoint) override;

    void update(float dt) override;

protected:
    // Every addChild, through any pointer type, goes to the inner container.
    void addChildNode(Node* child, int zOrder, std::optional<int> tag) override;
    void onSizeChanged() override;

private:
    // Limits of the container's position along each axis.
    float minX() const;
    float minY() const;
    Vec2 clamped(Vec2 p) const;
    // Moves the container; reports Scrolling (and edge events) when `report`.
    void moveInner(Vec2 p, bool report);
    void startAutoScroll(Vec2 target, float time, bool attenuated);
    void stopAutoScroll();
    void fire(ScrollViewEventType type);

    Layout* m_inner = nullptr; // child node
    ScrollViewDirection m_direction = ScrollViewDirection::Vertical;
    bool m_bounce = false;
    Vec2 m_lastTouch;
    bool m_autoScrolling = false;
    bool m_autoAttenuated = false;
    Vec2 m_autoFrom, m_autoTo;
    float m_autoTime = 0, m_autoElapsed = 0;
    EventCallback m_listener;
};

} // namespace eng::ui
