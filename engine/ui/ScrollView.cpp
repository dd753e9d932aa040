/*
 * Scrolls by moving m_inner, whose resting position along the scroll axis lies between minX() or
 * minY() and 0. In the vertical direction minY() shows the top of the content and 0 its bottom.
 * Drags, jumps and timed scrolls all go through moveInner(), which sets the position and, when
 * asked, reports the events. update() advances timed scrolls, which also bring content back from
 * beyond an edge; a new touch stops them.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

namespace eng::ui {

namespace {
constexpr float kBounceBackTime = 0.3f;
}

ScrollView* ScrollView::create() {
    return createAutoreleased<ScrollView>();
}

ScrollView::ScrollView() {
    setTouchEnabled(true);
    setClippingEnabled(true);
    m_inner = Layout::create();
    // Node's version is named outright because this class's own addChildNode() hands the child to
    // m_inner, which would add the container to itself.
    Node::addChildNode(m_inner, 0, std::nullopt);
}

ScrollView::~ScrollView() = default;

void ScrollView::addChildNode(Node* child, int zOrder, std::optional<int> tag) {
    if (tag)
        m_inner->addChild(child, zOrder, *tag);
    else
        m_inner->addChild(child, zOrder);
}
void ScrollView::removeAllChildren(bool cleanup) {
    m_inner->removeAllChildren(cleanup);
}

Size ScrollView::getInnerContainerSize() const {
    return m_inner->getContentSize();
}

void ScrollView::setInnerContainerSize(Size size) {
    Size view = getContentSize();
    size.width = std::max(size.width, view.width);
    size.height = std::max(size.height, view.height);
    Size old = m_inner->getContentSize();
    Vec2 p = m_inner->getPosition();
    // Keep the distance between the content's top and the view's top.
    float topGap = view.height - (p.y + old.height);
    m_inner->setContentSize(size);
    // With a view 100 high, content 300 high at y = -200 shows its top, so topGap is 0; growing
    // the content to 400 moves it to y = -300. The clamp covers content that has become too short
    // for the old gap.
    moveInner(clamped({p.x, view.height - topGap - size.height}), false);
}

void ScrollView::onSizeChanged() {
    Layout::onSizeChanged();
    // Passing the present size again raises it to the new view size where needed and clamps the
    // position.
    if (m_inner) setInnerContainerSize(m_inner->getContentSize());
}

void ScrollView::setDirection(ScrollViewDirection direction) {
    m_direction = direction;
    moveInner(clamped(m_inner->getPosition()), false);
}

// Content no larger than the view gives 0, which leaves it no room to move. Content 300 wide in a
// view of 100 gives -200.
float ScrollView::minX() const {
    return std::min(0.0f, getContentSize().width - m_inner->getContentSize().width);
}
float ScrollView::minY() const {
    return std::min(0.0f, getContentSize().height - m_inner->getContentSize().height);
}

Vec2 ScrollView::clamped(Vec2 p) const {
    if (m_direction == ScrollViewDirection::Vertical) {
        // Horizontal stays left-aligned.
        return {0.0f, std::clamp(p.y, minY(), 0.0f)};
    }
    // Vertical stays top-aligned.
    return {std::clamp(p.x, minX(), 0.0f), minY()};
}

// An edge event needs the old position short of the edge and the new one at or past it, so pulling
// further beyond an edge doesn't repeat it. The position is set before the first event, so a
// listener reads the new one.
void ScrollView::moveInner(Vec2 p, bool report) {
    Vec2 old = m_inner->getPosition();
    if (old == p) return;
    m_inner->setPosition(p);
    if (!report) return;
    fire(ScrollViewEventType::Scrolling);
    if (m_direction == ScrollViewDirection::Vertical) {
        if (p.y <= minY() && old.y > minY()) fire(ScrollViewEventType::ScrollToTop);
        if (p.y >= 0 && old.y < 0) fire(ScrollViewEventType::ScrollToBottom);
    } else {
        if (p.x >= 0 && old.x < 0) fire(ScrollViewEventType::ScrollToLeft);
        if (p.x <= minX() && old.x > minX()) fire(ScrollViewEventType::ScrollToRight);
    }
}

void ScrollView::jumpToTop() {
    jumpToPercentVertical(0);
}
void ScrollView::jumpToBottom() {
    jumpToPercentVertical(100);
}

void ScrollView::jumpToPercentVertical(float percent) {
    // A timed scroll left running would overwrite the jump on its next update.
    stopAutoScroll();
    // With a range of 200, percent 25 gives y = 50 - 200 = -150. Percents outside 0 to 100 are
    // caught by clamped().
    float range = -minY();
    moveInner(clamped({m_inner->getPositionX(), range * percent / 100.0f - range}), false);
}

void ScrollView::scrollToPercentVertical(float percent, float time, bool attenuated) {
    float range = -minY();
    startAutoScroll(clamped({m_inner->getPositionX(), range * percent / 100.0f - range}), time, attenuated);
}

float ScrollView::getScrolledPercentVertical() const {
    float range = -minY();
    // Content that fits the view has no range to divide by and counts as being at the top. While
    // content is pulled past an edge the result leaves 0 to 100: range 200 at y = -220 gives -10.
    if (range <= 0) return 0;
    return (range + m_inner->getPositionY()) / range * 100.0f;
}

void ScrollView::startAutoScroll(Vec2 target, float time, bool attenuated) {
    // Without a duration the move happens at once but is still reported, unlike a jump. It also
    // keeps a zero m_autoTime away from the division in update().
    if (time <= 0) {
        stopAutoScroll();
        moveInner(target, true);
        return;
    }
    m_autoFrom = m_inner->getPosition();
    m_autoTo = target;
    m_autoTime = time;
    m_autoElapsed = 0;
    m_autoAttenuated = attenuated;
    // A scroll started during another one replaces its start, target and time and keeps the update
    // already scheduled.
    if (!m_autoScrolling) scheduleUpdate();
    m_autoScrolling = true;
}

void ScrollView::stopAutoScroll() {
    if (!m_autoScrolling) return;
    m_autoScrolling = false;
    unscheduleUpdate();
}

void ScrollView::update(float dt) {
    if (!m_autoScrolling) return;
    m_autoElapsed += dt;
    float t = std::min(1.0f, m_autoElapsed / m_autoTime);
    float k = m_autoAttenuated ? 1.0f - (1.0f - t) * (1.0f - t) : t;
    // The last step takes the target itself, so rounding in lerp cannot leave the content just
    // short of an edge and lose its event.
    Vec2 p = t >= 1.0f ? m_autoTo : Vec2::lerp(m_autoFrom, m_autoTo, k);
    // Stopped before the move is reported: a listener may start a new scroll, which a later stop
    // would cancel.
    if (t >= 1.0f) stopAutoScroll();
    moveInner(p, true);
}

bool ScrollView::wantsDrag(Vec2 start, Vec2 now) const {
    Vec2 d = now - start;
    float along = m_direction == ScrollViewDirection::Vertical ? d.y : d.x;
    // Movement across the scroll direction does not count towards the threshold.
    return std::fabs(along) > kDragThreshold;
}

bool ScrollView::onTouchBegan(Vec2 worldPoint) {
    stopAutoScroll();
    m_lastTouch = worldPoint;
    return Layout::onTouchBegan(worldPoint);
}

void ScrollView::onTouchMoved(Vec2 worldPoint) {
    // The delta in the view's own space, so a scaled view scrolls under the finger.
    Vec2 delta = convertToNodeSpace(worldPoint) - convertToNodeSpace(m_lastTouch);
    m_lastTouch = worldPoint;
    Vec2 p = m_inner->getPosition();
    bool vertical = m_direction == ScrollViewDirection::Vertical;
    float lo = vertical ? minY() : minX();
    // A reference into p, so the steps below change one coordinate and leave the other as it was.
    float& axis = vertical ? p.y : p.x;
    float step = vertical ? delta.y : delta.x;
    if (m_bounce) {
        // Past an edge the content follows the finger at half speed.
        if (axis + step > 0 || axis + step < lo) step *= 0.5f;
        axis += step;
        // The pull ends half a view beyond either edge: a view 100 high with content 300 high lets
        // y run from -250 to 50.
        float limit = (vertical ? getContentSize().height : getContentSize().width) * 0.5f;
        axis = std::clamp(axis, lo - limit, limit);
    } else {
        axis = std::clamp(axis + step, lo, 0.0f);
    }
    moveInner(p, true);
    Layout::onTouchMoved(worldPoint);
}

void ScrollView::onTouchEnded(Vec2 worldPoint) {
    Layout::onTouchEnded(worldPoint);
    Vec2 p = m_inner->getPosition();
    Vec2 c = clamped(p);
    // Content left within its limits stays put. Above the upper limit of 0 the view has gone past
    // the bottom or left end, hence BounceBottom or BounceLeft.
    if (!(c == p)) {
        bool vertical = m_direction == ScrollViewDirection::Vertical;
        if (vertical)
            fire(p.y > c.y ? ScrollViewEventType::BounceBottom : ScrollViewEventType::BounceTop);
        else
            fire(p.x > c.x ? ScrollViewEventType::BounceLeft : ScrollViewEventType::BounceRight);
        startAutoScroll(c, kBounceBackTime, true);
    }
}

void ScrollView::onTouchCancelled(Vec2 worldPoint) {
    Layout::onTouchCancelled(worldPoint);
    // Slides back like a normal release but reports no Bounce event.
    Vec2 c = clamped(m_inner->getPosition());
    if (!(c == m_inner->getPosition())) startAutoScroll(c, kBounceBackTime, true);
}

void ScrollView::fire(ScrollViewEventType type) {
    if (!m_listener) return;
    // Keeps the view and the running callback alive if the listener releases the view or sets
    // another listener.
    RefPtr<ScrollView> self(this);
    EventCallback listener = m_listener;
    listener(this, type);
}

} // namespace eng::ui
