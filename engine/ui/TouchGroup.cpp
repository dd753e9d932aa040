/*
 * Routes one touch at a time from a layer to the widget it began on. onTouchBegan picks that
 * widget and the nearest scroll container around it; later events are passed on only if their id
 * matches, and the container may take over a drag. When a touch ends or is cancelled, the shared
 * state is cleared before the widget is told. A local RefPtr keeps the widget alive through the
 * call, because its listener may remove it or call back into the group.
 */
#include "engine/ui/TouchGroup.h"

#include "engine/ui/Helper.h"
#include "engine/ui/Widget.h"

namespace eng::ui {

TouchGroup* TouchGroup::create() {
    return createAutoreleased<TouchGroup>();
}

TouchGroup::TouchGroup() {
    setTouchPriority(0);
    setSwallowsTouches(true);
    setTouchEnabled(true);
}

TouchGroup::~TouchGroup() = default;

void TouchGroup::addWidget(Widget* widget) {
    if (widget) addChild(widget);
}

void TouchGroup::removeWidget(Widget* widget) {
    // Only a direct child is removed; a widget deeper in the tree or under another parent is left
    // where it is.
    if (widget && widget->getParent() == this) removeChild(widget, true);
}

void TouchGroup::clear() {
    // The hold is dropped without a Canceled event, so the listener of a pressed widget hears
    // nothing when the group is cleared.
    releaseTouch();
    removeAllChildren(true);
}

Widget* TouchGroup::getWidgetByName(const std::string& name) const {
    for (const auto& child : getChildren())
        if (Widget* w = Helper::seekWidgetByName(child.get(), name)) return w;
    return nullptr;
}

Widget* TouchGroup::getWidgetByTag(int tag) const {
    for (const auto& child : getChildren())
        if (Widget* w = Helper::seekWidgetByTag(child.get(), tag)) return w;
    return nullptr;
}

bool TouchGroup::onTouchBegan(const Touch& touch) {
    Vec2 p = touch.getLocation();
    if (m_touched) {
        // One finger at a time: a new touch ends the old one (which may also have
        // been lost while the group's handler was switched off).
        RefPtr<Widget> old = m_touched;
        releaseTouch();
        old->onTouchCancelled(p);
    }
    // A hidden group (or one inside a hidden panel) takes nothing.
    if (!isVisibleInRunningScene()) return false;
    // Sorting puts the children in draw order, so the backward walk below meets the topmost first
    // and stops at the first hit.
    sortAllChildren();
    const auto children = getChildren();
    Widget* target = nullptr;
    for (size_t i = children.size(); i-- > 0 && !target;) {
        if (auto* w = dynamic_cast<Widget*>(children[i].get())) target = w->findTouchTarget(p);
    }
    if (!target) return false;
    m_touched = target;
    m_touchId = touch.getId();
    m_touchStart = p;
    m_scroller = nullptr;
    // The search starts at the parent, so a container touched directly is not its own scroller.
    // Plain nodes on the way up are passed over.
    for (Node* n = target->getParent(); n; n = n->getParent()) {
        auto* w = dynamic_cast<Widget*>(n);
        if (w && w->isScrollContainer() && w->canReceiveTouches()) {
            m_scroller = w;
            break;
        }
    }
    RefPtr<Widget> hold = m_touched;
    // The widget's return value is not used: the touch is claimed once a target has been found.
    hold->onTouchBegan(p);
    return true;
}

Ref* TouchGroup::hoverTarget(Vec2 p) {
    if (!isVisibleInRunningScene() || m_touched) return nullptr;
    std::vector<Node*> order;
    childrenInDrawOrder(order);
    // The probe flag and childrenInDrawOrder find the topmost widget without sorting any children.
    for (size_t i = order.size(); i-- > 0;)
        if (auto* w = dynamic_cast<Widget*>(order[i]))
            if (Widget* hit = w->findTouchTarget(p, true)) return hit;
    return nullptr;
}

void TouchGroup::onExit() {
    // This cancels a touch in progress; a further call to onTouchUnregistered finds m_touched
    // empty and returns at once.
    onTouchUnregistered();
    Layer::onExit();
}

void TouchGroup::onTouchUnregistered() {
    if (!m_touched) return;
    RefPtr<Widget> old = m_touched;
    releaseTouch();
    // No touch comes with this call, so the widget's last known finger position is reported.
    old->onTouchCancelled(old->getTouchMovePos());
}

bool TouchGroup::lostTouch() const {
    return !m_touched || !m_touched->canReceiveTouches() || !isVisibleInRunningScene();
}

void TouchGroup::releaseTouch() {
    m_touched = nullptr;
    m_scroller = nullptr;
    m_touchId = -1;
}

void TouchGroup::onTouchMoved(const Touch& touch) {
    if (!m_touched || touch.getId() != m_touchId) return;
    Vec2 p = touch.getLocation();
    RefPtr<Widget> hold = m_touched;
    // Tested on each move, because the widget may have been hidden, disabled or removed since the
    // last event.
    if (lostTouch()) {
        releaseTouch();
        hold->onTouchCancelled(p);
        return;
    }
    if (m_scroller && m_scroller->canReceiveTouches() && m_scroller->wantsDrag(m_touchStart, p)) {
        // The drag is a scroll: the widget lets go and the view carries on from where the touch began.
        RefPtr<Widget> scroller = m_scroller;
        // The container becomes the touched widget before any listener runs. Clearing m_scroller
        // means that no outer container can take the drag over again.
        m_touched = scroller;
        m_scroller = nullptr;
        hold->onTouchCancelled(p);
        // The container gets the original start point, so the distance already travelled counts: a
        // drag from 100 to 112 reaches it as a begin at 100 and a move to 112.
        scroller->onTouchBegan(m_touchStart);
        scroller->onTouchMoved(p);
        return;
    }
    hold->onTouchMoved(p);
}

void TouchGroup::onTouchEnded(const Touch& touch) {
    if (!m_touched || touch.getId() != m_touchId) return;
    Vec2 p = touch.getLocation();
    RefPtr<Widget> hold = m_touched;
    // Must be read before releaseTouch(): with m_touched empty, lostTouch() returns true and every
    // release would turn into a cancel.
    bool lost = lostTouch();
    releaseTouch();
    if (lost)
        hold->onTouchCancelled(p);
    else
        hold->onTouchEnded(p);
}

void TouchGroup::onTouchCancelled(const Touch& touch) {
    if (!m_touched || touch.getId() != m_touchId) return;
    RefPtr<Widget> hold = m_touched;
    releaseTouch();
    hold->onTouchCancelled(touch.getLocation());
}

} // namespace eng::ui
