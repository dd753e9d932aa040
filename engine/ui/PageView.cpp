/*
 * Lays the pages out in a row inside one container node and shows a page by moving that container
 * to x = -index * width. A drag moves the container directly; letting go calls settle(), which
 * picks a page and starts a slide that update() advances. m_current already names the target while
 * a slide runs, so m_turnFrom keeps the page the turn began on and decides whether Turning is
 * reported. m_sliding also tells whether the update is scheduled, so the two change together.
 */
#include "engine/ui/PageView.h"

#include <algorithm>
#include <cmath>

namespace eng::ui {

PageView* PageView::create() {
    return createAutoreleased<PageView>();
}

PageView::PageView() {
    setTouchEnabled(true);
    setClippingEnabled(true);
    m_container = Layout::create();
    Node::addChild(m_container);
}

PageView::~PageView() = default;

void PageView::addPage(Layout* page) {
    insertPage(page, getPageCount());
}

void PageView::insertPage(Layout* page, int index) {
    // A null page or one already in the list is ignored, so a page never takes two slots.
    if (!page || std::find(m_pages.begin(), m_pages.end(), page) != m_pages.end()) return;
    index = std::clamp(index, 0, getPageCount());
    if (page->getParent()) page->removeFromParent(false);
    m_pages.insert(m_pages.begin() + index, RefPtr<Layout>(page));
    m_container->addChild(page);
    layoutPages();
}

Layout* PageView::getPage(int index) const {
    if (index < 0 || index >= getPageCount()) return nullptr;
    return m_pages[static_cast<size_t>(index)].get();
}

void PageView::onSizeChanged() {
    Layout::onSizeChanged();
    // A size change that arrives before the constructor has made the container has nothing to lay
    // out.
    if (m_container) layoutPages();
}

void PageView::layoutPages() {
    Size s = getContentSize();
    for (size_t i = 0; i < m_pages.size(); ++i) {
        Layout* page = m_pages[i].get();
        page->setAnchorPoint({0, 0});
        page->setContentSize(s);
        page->setPosition(static_cast<float>(i) * s.width, 0);
    }
    m_container->setContentSize(
        {s.width * static_cast<float>(std::max<size_t>(1, m_pages.size())), s.height});
    // During a slide update() sets the container's x; setting it here as well would make the page
    // jump.
    if (!m_sliding) m_container->setPositionX(offsetOf(m_current));
}

// In a view 300 wide, page 2 sits at x = 600, so the container goes to -600.
float PageView::offsetOf(int index) const {
    return -static_cast<float>(index) * getContentSize().width;
}

void PageView::setCurPageIndex(int index) {
    if (m_pages.empty()) return;
    m_current = std::clamp(index, 0, getPageCount() - 1);
    // A slide still running would move the container away again on the next update.
    if (m_sliding) {
        m_sliding = false;
        unscheduleUpdate();
    }
    m_container->setPositionX(offsetOf(m_current));
}

void PageView::scrollToPage(int index) {
    if (m_pages.empty()) return;
    // A new target given in mid-slide keeps the first starting page: going from 0 to 1 and back to
    // 0 before arriving reports nothing.
    if (!m_sliding) m_turnFrom = m_current;
    m_current = std::clamp(index, 0, getPageCount() - 1);
    m_slideFrom = m_container->getPositionX();
    m_slideTo = offsetOf(m_current);
    m_slideElapsed = 0;
    if (!m_sliding) scheduleUpdate();
    m_sliding = true;
}

void PageView::update(float dt) {
    if (!m_sliding) return;
    m_slideElapsed += dt;
    float t = std::min(1.0f, m_slideElapsed / kTurnTime);
    // Fast at first, slower towards the end: at half the time (t = 0.5) k is already 0.75.
    float k = 1.0f - (1.0f - t) * (1.0f - t);
    m_container->setPositionX(m_slideFrom + (m_slideTo - m_slideFrom) * k);
    if (t < 1.0f) return;
    m_container->setPositionX(m_slideTo);
    // The slide is finished before the listener runs, so the listener can start another one.
    m_sliding = false;
    unscheduleUpdate();
    if (m_current != m_turnFrom && m_listener) {
        // The listener may release this view or replace m_listener; the reference and the copy
        // keep both alive until the call returns.
        RefPtr<PageView> self(this);
        EventCallback listener = m_listener;
        listener(this, PageViewEventType::Turning);
    }
}

bool PageView::wantsDrag(Vec2 start, Vec2 now) const {
    return std::fabs(now.x - start.x) > kDragThreshold;
}

bool PageView::onTouchBegan(Vec2 worldPoint) {
    if (m_sliding) {
        // Catch the page where it is; the slide's start page still counts for the event.
        m_sliding = false;
        unscheduleUpdate();
    } else {
        m_turnFrom = m_current;
    }
    m_lastTouch = worldPoint;
    return Layout::onTouchBegan(worldPoint);
}

void PageView::onTouchMoved(Vec2 worldPoint) {
    float dx = convertToNodeSpace(worldPoint).x - convertToNodeSpace(m_lastTouch).x;
    m_lastTouch = worldPoint;
    float w = getContentSize().width;
    // Container x with the last page shown. Three pages 400 wide give lo = -800, so a drag can
    // reach from -900 to 100.
    float lo = offsetOf(std::max(0, getPageCount() - 1));
    // A little pull past the first and last page, then it stops.
    float x = std::clamp(m_container->getPositionX() + dx, lo - w * kTurnFraction, w * kTurnFraction);
    m_container->setPositionX(x);
    Layout::onTouchMoved(worldPoint);
}

// Measures the drag from the resting place of m_current. At width 400, page 1 rests at -400;
// letting go at -510 is a move of -110, past the limit of -100, so page 2 is next. A target before
// the first or after the last page is clamped by scrollToPage().
void PageView::settle() {
    if (m_pages.empty()) return;
    float w = getContentSize().width;
    float moved = m_container->getPositionX() - offsetOf(m_current);
    int target = m_current;
    if (w > 0 && moved < -w * kTurnFraction)
        target = m_current + 1;
    else if (w > 0 && moved > w * kTurnFraction)
        target = m_current - 1;
    // With no slide running, scrollToPage() sets m_turnFrom to m_current. After a caught slide
    // that is the slide's target and not the page it left, so the earlier value is put back.
    int from = m_turnFrom;
    scrollToPage(target);
    m_turnFrom = from;
}

void PageView::onTouchEnded(Vec2 worldPoint) {
    Layout::onTouchEnded(worldPoint);
    settle();
}

void PageView::onTouchCancelled(Vec2 worldPoint) {
    Layout::onTouchCancelled(worldPoint);
    settle();
}

} // namespace eng::ui
