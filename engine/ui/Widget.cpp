/*
 * Gives a node its touch handling: finding the widget under a point, tracking the pressed state,
 * reporting to one listener and clipping children to its rectangle. findTouchTarget and
 * findInChildren call each other down the tree until a widget takes the point. That widget then
 * gets onTouchBegan, any moves, and an end or a cancel. State setters with a hook call it only on
 * a real change, while setContentSize calls its hook each time.
 */
#include "engine/ui/Widget.h"

#include "engine/render/Renderer.h"
#include "engine/ui/ActionManagerEx.h"

#include <vector>

namespace eng::ui {

namespace {

// Finds the topmost widget under the point among a node's children; plain nodes
// between widgets are looked through. A probe (hovering) leaves the children's
// order alone: it runs outside the game's input, so it must change nothing.
Widget* findInChildren(Node* node, Vec2 p, bool aboveOnly, bool belowOnly, bool probe) {
    std::vector<Node*> order;
    if (probe) {
        node->childrenInDrawOrder(order);
    } else {
        // Outside a probe the children themselves are sorted, so the list copied from them is in
        // draw order.
        node->sortAllChildren();
        for (const auto& c : node->getChildren())
            order.push_back(c.get());
    }
    for (size_t i = order.size(); i-- > 0;) {
        Node* child = order[i];
        // Children with a negative z order lie behind their parent and the others in front; the
        // two flags let the caller search each side separately.
        if (aboveOnly && child->getZOrder() < 0) continue;
        if (belowOnly && child->getZOrder() >= 0) continue;
        if (!child->isVisible()) continue;
        // A widget decides for itself and its subtree. A plain node cannot be hit, so its children
        // are searched in one pass with both filters off.
        if (auto* w = dynamic_cast<Widget*>(child)) {
            if (Widget* hit = w->findTouchTarget(p, probe)) return hit;
        } else if (Widget* hit = findInChildren(child, p, false, false, probe)) {
            return hit;
        }
    }
    return nullptr;
}

} // namespace

Widget* Widget::create() {
    return createAutoreleased<Widget>();
}

Widget::Widget() {
    setCascadeOpacityEnabled(true);
}

Widget::~Widget() {
    // Only a marked root is known to the manager, which has to forget it before the object is
    // gone.
    if (m_layoutRoot) ActionManagerEx::getInstance()->forgetRoot(this);
}

void Widget::setContentSize(Size size) {
    Node::setContentSize(size);
    onSizeChanged();
}

void Widget::setEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    // A widget disabled while pressed gives up its highlight first. m_enabled is already false
    // here, so the press hook sees the disabled look.
    if (!enabled) setHighlighted(false);
    onBrightStateChanged();
}

void Widget::setBright(bool bright) {
    if (m_bright == bright) return;
    m_bright = bright;
    onBrightStateChanged();
}

void Widget::setTouchEnabled(bool enabled) {
    m_touchEnabled = enabled;
}

void Widget::setHighlighted(bool highlighted) {
    if (m_highlighted == highlighted) return;
    m_highlighted = highlighted;
    onPressStateChanged();
}

bool Widget::hitTest(Vec2 worldPoint) const {
    // The point is converted to this node's own space, where the hit area is a plain rectangle
    // whatever the transforms above it.
    return hitArea().containsPoint(convertToNodeSpace(worldPoint));
}

Rect Widget::hitArea() const {
    Size s = getContentSize();
    return Rect(0, 0, s.width, s.height);
}

bool Widget::isClippedOut(Vec2 worldPoint) const {
    // The walk starts at the parent, since a widget's own clipping cuts its children and not
    // itself.
    for (Node* n = getParent(); n; n = n->getParent()) {
        auto* w = dynamic_cast<Widget*>(n);
        if (w && w->isClippingEnabled() && !w->hitTest(worldPoint)) return true;
    }
    return false;
}

bool Widget::canReceiveTouches() const {
    if (!m_touchEnabled || !m_enabled) return false;
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
        auto* w = dynamic_cast<const Widget*>(n);
        if (w && !w->isEnabled()) return false;
    }
    return true;
}

Widget* Widget::findTouchTarget(Vec2 p, bool probe) {
    // Ancestors are not checked here, as a search from the top stops at the first hidden or
    // disabled one. canReceiveTouches() looks upward instead.
    if (!isVisible() || !m_enabled) return nullptr;
    // Outside a clipping widget nothing of it is touchable.
    if (m_clipping && !hitTest(p)) return nullptr;
    // Front children come first, then this widget, then those behind it: where children of z order
    // 1 and -1 overlap it, the first wins. A widget that takes no touches still passes them to its
    // children.
    if (Widget* hit = findInChildren(this, p, true, false, probe)) return hit;
    if (m_touchEnabled && hitTest(p)) return this;
    return findInChildren(this, p, false, true, probe);
}

bool Widget::onTouchBegan(Vec2 worldPoint) {
    m_touchStart = m_touchMove = worldPoint;
    // The pressed state is set before the event, so a listener reading isHighlighted() on Began
    // gets true.
    setHighlighted(true);
    fireTouchEvent(TouchEventType::Began);
    return true;
}

void Widget::onTouchMoved(Vec2 worldPoint) {
    m_touchMove = worldPoint;
    // Moving off the widget, or to a spot that an ancestor clips away, drops the highlight; moving
    // back restores it.
    setHighlighted(hitTest(worldPoint) && !isClippedOut(worldPoint));
    fireTouchEvent(TouchEventType::Moved);
}

void Widget::onTouchEnded(Vec2 worldPoint) {
    m_touchEnd = worldPoint;
    // Decided before the hooks and the listener run, since they may move or resize the widget.
    bool inside = hitTest(worldPoint) && !isClippedOut(worldPoint);
    setHighlighted(false);
    if (inside) {
        // onReleased runs before the listener hears Ended, so the listener finds the state as the
        // release left it.
        onReleased();
        fireTouchEvent(TouchEventType::Ended);
    } else {
        fireTouchEvent(TouchEventType::Canceled);
    }
}

void Widget::onTouchCancelled(Vec2 worldPoint) {
    m_touchEnd = worldPoint;
    setHighlighted(false);
    fireTouchEvent(TouchEventType::Canceled);
}

void Widget::fireTouchEvent(TouchEventType type) {
    if (!m_touchListener) return;
    // The listener may drop its own handler or remove this widget: keep both alive.
    RefPtr<Widget> self(this);
    TouchCallback listener = m_touchListener;
    listener(this, type);
}

Color4B Widget::drawColor() const {
    Color3B c = getDisplayedColor();
    return {c.r, c.g, c.b, getDisplayedOpacity()};
}

void Widget::beginVisit(Renderer& renderer, const Affine& world) {
    // The flag records whether this visit pushed a scissor, so endVisit pops exactly what was
    // pushed even if clipping is switched in between.
    m_scissorPushed = false;
    if (!m_clipping) return;
    Size s = getContentSize();
    renderer.pushScissor(world.applyRect(Rect(0, 0, s.width, s.height)));
    m_scissorPushed = true;
}

void Widget::endVisit(Renderer& renderer, const Affine&) {
    if (m_scissorPushed) renderer.popScissor();
    m_scissorPushed = false;
}

} // namespace eng::ui
