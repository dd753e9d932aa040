/*
 * Implements the scene tree: each node holds references to its children, while children point back
 * to their parent without owning it. Opacity and colour are pushed down the tree as soon as they
 * change, whereas transforms are only marked stale and rebuilt when asked for. Removing a child
 * may leave a null slot in the list, so code that walks the children calls compactChildren first
 * or tests for null. Enter and exit calls run over snapshots, because callbacks may change the
 * tree. Timers and actions live in shared services, keyed by the node, and are paused while it is
 * outside a running scene.
 */
#include "engine/scene/Node.h"

#include <memory>

#include "engine/base/Log.h"
#include "engine/scene/SceneServices.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <type_traits>

namespace eng {

namespace {
// Order of arrival across the whole process, so equal z-orders keep insertion order.
uint64_t g_nextArrival = 1;

ActionRunner& Actions() {
    return SceneServices::get().getActionRunner();
}

// Multiplies two 0..255 values as fractions of 255, rounding to nearest. 255 leaves the other
// value unchanged, and 128 with 128 gives (16384 + 127) / 255 = 64.
uint8_t mul255(uint8_t a, uint8_t b) {
    return static_cast<uint8_t>((static_cast<unsigned>(a) * b + 127) / 255);
}
} // namespace

Node* Node::create() {
    return createAutoreleased<Node>();
}

Node::Node() = default;

Node::~Node() {
    // A child may outlive its parent through another reference, so its back pointer is cleared
    // here. Slots can be null because the list is not compacted first.
    for (auto& child : m_children)
        if (child) child->m_parent = nullptr;
}

// --- geometry ---------------------------------------------------------------

void Node::setPosition(Vec2 position) {
    m_position = position;
    // Only this node's own matrix goes stale. Descendants combine their ancestors' matrices when a
    // world transform is asked for, so moving a node needs no walk over its subtree.
    m_toParentDirty = true;
}
void Node::setAnchorPoint(Vec2 anchor) {
    m_anchorPoint = anchor;
    m_toParentDirty = true;
}
void Node::setContentSize(Size size) {
    m_contentSize = size;
    m_toParentDirty = true;
}
void Node::ignoreAnchorPointForPosition(bool ignore) {
    m_ignoreAnchorForPosition = ignore;
    m_toParentDirty = true;
}
Vec2 Node::getAnchorPointInPoints() const {
    return {m_anchorPoint.x * m_contentSize.width, m_anchorPoint.y * m_contentSize.height};
}
void Node::setScale(float scale) {
    setScaleX(scale);
    setScaleY(scale);
}
void Node::setScaleX(float s) {
    m_scaleX = s;
    m_toParentDirty = true;
}
void Node::setScaleY(float s) {
    m_scaleY = s;
    m_toParentDirty = true;
}
void Node::setRotation(float degrees) {
    m_rotation = degrees;
    m_toParentDirty = true;
}
void Node::setVisible(bool visible) {
    m_visible = visible;
}

// The running flag is tested on this node alone, but one hidden ancestor is enough to give false,
// since visit skips the whole subtree of a hidden node.
bool Node::isVisibleInRunningScene() const {
    if (!m_running) return false;
    for (const Node* n = this; n; n = n->m_parent)
        if (!n->m_visible) return false;
    return true;
}

// --- colour and opacity -------------------------------------------------------

uint8_t Node::parentDisplayedOpacity() const {
    // 255 is the neutral factor: a node without a parent, or under one that does not cascade,
    // shows its own opacity.
    return m_parent && m_parent->m_cascadeOpacity ? m_parent->m_displayedOpacity : 255;
}

Color3B Node::parentDisplayedColor() const {
    return m_parent && m_parent->m_cascadeColor ? m_parent->m_displayedColor : Color3B::white();
}

void Node::setOpacity(uint8_t opacity) {
    m_opacity = opacity;
    updateDisplayedOpacity(parentDisplayedOpacity());
}

// Recomputes this node and goes on down until it meets a node that does not cascade. With a parent
// shown at 128, a child set to 128 is displayed at 64. Compacting first lets the loop use each
// slot without a null test.
void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    m_displayedOpacity = mul255(m_opacity, parentOpacity);
    compactChildren();
    if (m_cascadeOpacity)
        for (auto& child : m_children)
            child->updateDisplayedOpacity(m_displayedOpacity);
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    if (m_cascadeOpacity == enabled) return;
    m_cascadeOpacity = enabled;
    compactChildren();
    // Switching the cascade off must also undo the earlier dimming, so the children are recomputed
    // against 255 rather than left as they were.
    uint8_t pass = enabled ? m_displayedOpacity : 255;
    for (auto& child : m_children)
        child->updateDisplayedOpacity(pass);
}

void Node::setColor(Color3B color) {
    m_color = color;
    updateDisplayedColor(parentDisplayedColor());
}

void Node::updateDisplayedColor(Color3B parentColor) {
    m_displayedColor = {mul255(m_color.r, parentColor.r), mul255(m_color.g, parentColor.g),
                        mul255(m_color.b, parentColor.b)};
    compactChildren();
    if (m_cascadeColor)
        for (auto& child : m_children)
            child->updateDisplayedColor(m_displayedColor);
}

void Node::setCascadeColorEnabled(bool enabled) {
    if (m_cascadeColor == enabled) return;
    m_cascadeColor = enabled;
    compactChildren();
    Color3B pass = enabled ? m_displayedColor : Color3B::white();
    for (auto& child : m_children)
        child->updateDisplayedColor(pass);
}

// --- hierarchy ----------------------------------------------------------------

void Node::addChild(Node* child) {
    // Keeps the z-order the child already carries; a null child gets 0 here and is rejected in
    // addChildNode.
    addChildNode(child, child ? child->m_zOrder : 0, std::nullopt);
}

void Node::addChild(Node* child, int zOrder) {
    addChildNode(child, zOrder, std::nullopt);
}

void Node::addChild(Node* child, int zOrder, int tag) {
    addChildNode(child, zOrder, tag);
}

void Node::addChildNode(Node* child, int zOrder, std::optional<int> tag) {
    if (!child) {
        LogError("Node %u: addChild(nullptr)", getObjectId());
        return;
    }
    // A child must be detached from its old parent first; it is not moved over implicitly.
    if (child == this || child->m_parent) {
        LogError("Node %u: child %u already has a parent", getObjectId(), child->getObjectId());
        return;
    }
    // Adding an ancestor would close a loop in the tree, and the walks up the parents and down the
    // children would not end.
    for (const Node* a = this; a; a = a->m_parent) {
        if (a == child) {
            LogError("Node %u: adding ancestor %u as a child", getObjectId(), child->getObjectId());
            return;
        }
    }
    // Without a tag argument the child keeps the tag it had.
    if (tag) child->m_tag = *tag;
    insertChild(child, zOrder);
    child->m_parent = this;
    // The inherited opacity and colour are settled before onEnter, so the child's callbacks
    // already see the values it will be drawn with.
    child->updateDisplayedOpacity(m_cascadeOpacity ? m_displayedOpacity : 255);
    child->updateDisplayedColor(m_cascadeColor ? m_displayedColor : Color3B::white());
    // Under a parent that is not running, the child waits: the parent's own onEnter will enter it.
    if (m_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::insertChild(Node* child, int zOrder) {
    child->m_zOrder = zOrder;
    child->m_orderOfArrival = g_nextArrival++;
    // A full list with holes closes them rather than growing: a layer whose children
    // come and go between looks at it keeps its size.
    if (m_childHoles && m_children.size() == m_children.capacity()) compactChildren();
    // The new child goes at the end whatever its z-order; m_reorderDirty tells the drawing code
    // that the list may be out of order.
    child->m_indexInParent = m_children.size();
    m_children.emplace_back(child);
    m_reorderDirty = true;
}

void Node::detachChild(size_t index, bool cleanup) {
    // This reference keeps the child alive through its exit callbacks, even if one of them removes
    // it from the list.
    RefPtr<Node> child = m_children[index];
    if (m_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // onExit may have reshuffled the children: find it again unless it is still in place.
    if (index >= m_children.size() || m_children[index].get() != child.get()) index = findChild(child.get());
    // The child already left the list during its own callbacks, so nothing remains to be detached.
    // Otherwise its parent pointer is cleared only now, which lets onExit and cleanup still reach
    // the parent.
    if (index == m_children.size()) return;
    child->m_parent = nullptr;
    // Destroyed at the end of the frame at the earliest, never under a running callback.
    child->retain();
    child->autorelease();
    eraseChildAt(index);
}

// Tries the child's remembered slot first and scans only if that slot holds something else, as it
// may for a node from another list. "Not found" is returned as the slot count, holes included,
// which callers compare with m_children.size().
size_t Node::findChild(const Node* child) const {
    const size_t n = m_children.size();
    size_t i = child->m_indexInParent;
    if (i < n && m_children[i].get() == child) return i;
    for (i = 0; i < n; ++i)
        if (m_children[i].get() == child) return i;
    return n;
}

// Erasing from the middle leaves a null slot instead of shifting the rest, so removal is cheap and
// the siblings' remembered indices stay valid. Only the last slot is really popped.
void Node::eraseChildAt(size_t index) {
    RefPtr<Node> gone = std::move(m_children[index]); // lets the list's reference go at return
    if (index + 1 == m_children.size())
        m_children.pop_back();
    else
        ++m_childHoles;
}

// Closes the holes while keeping the order of the survivors. For [A, null, B, C, null], B moves to
// slot 1 and C to slot 2, then the list is cut to 3. It is const because the lookups and drawing
// code, which are const or do not alter the logical list, need it too.
void Node::compactChildren() const {
    if (!m_childHoles) return;
    // A RefPtr is exactly one pointer: the survivors slide down as raw bytes, each
    // carrying its reference along, and the tail left over holds only nulls.
    static_assert(sizeof(RefPtr<Node>) == sizeof(Node*) && std::is_standard_layout_v<RefPtr<Node>>);
    RefPtr<Node>* data = m_children.data();
    const size_t n = m_children.size();
    size_t kept = 0;
    for (size_t i = 0; i < n; ++i) {
        Node* c = data[i].get();
        if (!c) continue;
        if (kept != i) {
            // The target slot is known to be null, either a hole or a slot vacated earlier in this
            // loop, so overwriting it loses no reference.
            std::memcpy(static_cast<void*>(data + kept), static_cast<const void*>(data + i), sizeof(RefPtr<Node>));
            // The old slot is rebuilt as null without running its destructor: the reference now
            // belongs to the copy, and releasing it here would leave the copy one short.
            new (static_cast<void*>(data + i)) RefPtr<Node>();
        }
        c->m_indexInParent = kept++;
    }
    m_children.resize(kept);
    m_childHoles = 0;
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    // A node that is not in this list yields the slot count, so the call does nothing.
    size_t i = findChild(child);
    if (i < m_children.size()) detachChild(i, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag))
        removeChild(child, cleanup);
    else
        LogWarning("Node %u: removeChildByTag(%d): no such child", getObjectId(), tag);
}

void Node::removeAllChildren(bool cleanup) {
    // Children may remove siblings from their onExit: walk a snapshot.
    compactChildren();
    std::vector<RefPtr<Node>> snapshot = m_children;
    for (auto& child : snapshot) {
        // An earlier child's callback may already have removed this one or moved it elsewhere; it
        // must not be exited a second time.
        if (child->m_parent != this) continue;
        if (m_running) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) child->cleanup();
        child->m_parent = nullptr;
        child->retain();
        child->autorelease();
    }
    // Those that stay (added back from an onExit) keep their order.
    for (auto& c : m_children)
        if (c && c->m_parent != this) c.reset();
    // The real number of holes is not known here and does not matter: compactChildren tests only
    // for nonzero and then looks at each slot itself.
    m_childHoles = 1;
    compactChildren();
}

void Node::removeFromParent(bool cleanup) {
    if (m_parent) m_parent->removeChild(this, cleanup);
}

void Node::reorderChild(Node* child, int zOrder) {
    if (!child || child->m_parent != this) {
        LogError("Node %u: reorderChild of a node that is not its child", getObjectId());
        return;
    }
    child->m_zOrder = zOrder;
    // A fresh arrival number puts the child last among those of equal z-order, as if it had just
    // been added.
    child->m_orderOfArrival = g_nextArrival++;
    m_reorderDirty = true;
}

// Unlike visit and childrenInDrawOrder, this changes the order of the list itself, so the
// remembered indices are rewritten afterwards. Arrival numbers differ between children, so equal
// z-orders still sort the same way without a stable sort.
void Node::sortAllChildren() {
    if (!m_reorderDirty) return;
    compactChildren();
    std::sort(m_children.begin(), m_children.end(), [](const RefPtr<Node>& a, const RefPtr<Node>& b) {
        if (a->m_zOrder != b->m_zOrder) return a->m_zOrder < b->m_zOrder;
        return a->m_orderOfArrival < b->m_orderOfArrival;
    });
    for (size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->m_indexInParent = i;
    m_reorderDirty = false;
}

// Sorts the copy and leaves the node's own list and m_reorderDirty as they are. The pointers in
// out hold no references, so they are good only while the children live.
void Node::childrenInDrawOrder(std::vector<Node*>& out) const {
    compactChildren();
    out.clear();
    for (const auto& c : m_children)
        out.push_back(c.get());
    if (m_reorderDirty && !std::is_sorted(out.begin(), out.end(), DrawsBefore))
        std::sort(out.begin(), out.end(), DrawsBefore);
}

// The first match in list order wins when several children share a tag. The invalid tag matches
// nothing, so untagged children cannot be found by it.
Node* Node::getChildByTag(int tag) const {
    if (tag == kNodeTagInvalid) return nullptr;
    compactChildren();
    for (const auto& c : m_children)
        if (c->m_tag == tag) return c.get();
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    if (name.empty()) return nullptr;
    compactChildren();
    for (const auto& c : m_children)
        if (c->m_name == name) return c.get();
    return nullptr;
}

// Searches depth first: a child's whole subtree comes before its next sibling, so a deep match
// under the first child beats a direct second child. The node itself is not considered.
Node* Node::findDescendantByName(const std::string& name) const {
    if (name.empty()) return nullptr;
    compactChildren();
    for (const auto& c : m_children) {
        if (c->m_name == name) return c.get();
        if (Node* found = c->findDescendantByName(name)) return found;
    }
    return nullptr;
}

// --- life cycle -----------------------------------------------------------------

void Node::onEnter() {
    // Set before the children are entered, so a child added from a callback is entered by
    // addChildNode at once. The m_running test in the loop then keeps a child from being entered
    // twice.
    m_running = true;
    resumeSchedulerAndActions();
    compactChildren();
    std::vector<RefPtr<Node>> snapshot = m_children;
    for (auto& c : snapshot)
        if (c->m_parent == this && !c->m_running) c->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    compactChildren();
    std::vector<RefPtr<Node>> snapshot = m_children;
    for (auto& c : snapshot)
        if (c->m_parent == this) c->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    compactChildren();
    std::vector<RefPtr<Node>> snapshot = m_children;
    for (auto& c : snapshot)
        if (c->m_parent == this) c->onExitTransitionDidStart();
}

// Timers and actions are only paused here, not removed. A node taken out without cleanup therefore
// carries on with them when it enters a scene again.
void Node::onExit() {
    pauseSchedulerAndActions();
    // Cleared before the children exit, so a child added to this node from their callbacks is not
    // entered under a parent that is leaving.
    m_running = false;
    compactChildren();
    std::vector<RefPtr<Node>> snapshot = m_children;
    for (auto& c : snapshot)
        if (c->m_parent == this && c->m_running) c->onExit();
}

// Drops the actions and timers of the whole subtree but leaves the tree itself intact.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllSelectors();
    compactChildren();
    std::vector<RefPtr<Node>> snapshot = m_children;
    for (auto& c : snapshot)
        c->cleanup();
}

// --- timers ---------------------------------------------------------------------

Scheduler* Node::getScheduler() const {
    return &SceneServices::get().getScheduler();
}

void Node::scheduleSelector(SEL_SCHEDULE selector, float interval, unsigned repeat, float delay) {
    // The last argument starts the timer paused if the node is outside a running scene or was
    // paused by hand; resumeSchedulerAndActions, which onEnter calls, sets it going.
    getScheduler()->schedule(selector, this, interval, repeat, delay, !m_running || m_paused);
}

void Node::unscheduleSelector(SEL_SCHEDULE selector) {
    getScheduler()->unschedule(selector, this);
}

bool Node::isSelectorScheduled(SEL_SCHEDULE selector) const {
    return getScheduler()->isScheduled(selector, this);
}

void Node::schedule(std::function<void(float)> callback, const std::string& key, float interval,
                    unsigned repeat, float delay) {
    getScheduler()->schedule(std::move(callback), this, key, interval, repeat, delay, !m_running || m_paused);
}

void Node::scheduleOnce(std::function<void(float)> callback, const std::string& key, float delay) {
    schedule(std::move(callback), key, 0.0f, 0, delay);
}

void Node::unschedule(const std::string& key) {
    getScheduler()->unschedule(key, this);
}
bool Node::isScheduled(const std::string& key) const {
    return getScheduler()->isScheduled(key, this);
}

void Node::unscheduleAllSelectors() {
    getScheduler()->unscheduleAllForTarget(this);
}

void Node::scheduleUpdate(int priority) {
    getScheduler()->scheduleUpdate(this, priority, !m_running || m_paused);
}
void Node::unscheduleUpdate() {
    getScheduler()->unscheduleUpdate(this);
}
void Node::update(float) {}

// --- actions --------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) {
        LogError("Node %u: runAction(nullptr)", getObjectId());
        return nullptr;
    }
    // As with timers, an action given to a node that is not running yet is added paused and starts
    // once the node enters.
    Actions().addAction(action, this, !m_running || m_paused);
    return action;
}

void Node::stopAction(Action* action) {
    Actions().removeAction(action);
}
void Node::stopAllActions() {
    Actions().removeAllActionsFromTarget(this);
}
void Node::stopActionByTag(int tag) {
    Actions().removeActionByTag(tag, this);
}
void Node::stopAllActionsByTag(int tag) {
    Actions().removeAllActionsByTag(tag, this);
}
Action* Node::getActionByTag(int tag) const {
    return Actions().getActionByTag(tag, this);
}
size_t Node::getNumberOfRunningActions() const {
    return Actions().getNumberOfRunningActionsInTarget(this);
}

void Node::pauseSchedulerAndActions() {
    // Remembered as well as passed on, so timers and actions added during the pause also start
    // paused. Children are not affected.
    m_paused = true;
    getScheduler()->pauseTarget(this);
    Actions().pauseTarget(this);
}

// onEnter calls this too, so a pause made before the node enters a scene does not last beyond that
// point.
void Node::resumeSchedulerAndActions() {
    m_paused = false;
    getScheduler()->resumeTarget(this);
    Actions().resumeTarget(this);
}

// --- transforms -----------------------------------------------------------------

const Affine& Node::nodeToParentTransform() const {
    // Drawing and every world-space lookup ask for it; most nodes do not move between asks.
    if (!m_toParentDirty) return m_toParent;
    // The steps apply in order: anchor to the origin, scale, rotate, then move into place, so
    // scaling and rotation turn about the anchor. With size 100x50, anchor (0.5, 0.5), scale 2 and
    // position (200, 100), the corner (0, 0) goes to (-50, -25), (-100, -50) and finally (100,
    // 50).
    Vec2 ap = getAnchorPointInPoints();
    Affine t = Affine::translation(-ap.x, -ap.y);
    if (m_scaleX != 1.0f || m_scaleY != 1.0f) t = t.then(Affine::scaling(m_scaleX, m_scaleY));
    if (m_rotation != 0.0f) t = t.then(Affine::rotationCW(m_rotation));
    Vec2 pos = m_position;
    // Adding the anchor offset back makes the position name the unscaled, unrotated node's lower
    // corner instead of its anchor.
    if (m_ignoreAnchorForPosition) pos += ap;
    m_toParent = t.then(Affine::translation(pos.x, pos.y));
    m_toParentDirty = false;
    return m_toParent;
}

namespace {
constexpr Affine kIdentity = Affine::identity();

// Exactly 1, +0, +0, 1, +0, +0.
bool IsIdentity(const Affine& m) {
    static_assert(sizeof(Affine) == 6 * sizeof(float), "Affine is six packed floats");
    return std::memcmp(&m, &kIdentity, sizeof m) == 0;
}

// Whether t.then(identity) gives back t bit for bit: it does unless t holds a -0 (x + 0
// makes it +0) or a value that is not finite (inf * 0 is NaN). Asked of the product itself.
bool KeptByIdentity(const Affine& t) {
    const Affine kept = t.then(kIdentity);
    return std::memcmp(&kept, &t, sizeof t) == 0;
}
} // namespace

Affine Node::nodeToWorldTransform() const {
    Affine t = nodeToParentTransform();
    // Most ancestors of a battle sprite (its layer, the controller, the scene) sit at the
    // origin unscaled: skipping them gives the same bits as multiplying by them.
    bool kept = KeptByIdentity(t);
    for (const Node* p = m_parent; p; p = p->m_parent) {
        const Affine& o = p->m_toParentDirty ? p->nodeToParentTransform() : p->m_toParent;
        // Both tests are needed: an identity parent can be skipped only if multiplying by it would
        // also leave the bits of t unchanged. Because t changes with each real product, the second
        // answer is renewed after it.
        if (kept && IsIdentity(o)) continue;
        t = t.then(o);
        kept = KeptByIdentity(t);
    }
    return t;
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const {
    return worldToNodeTransform().apply(worldPoint);
}
Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const {
    return nodeToWorldTransform().apply(nodePoint);
}
// Measures from the anchor point instead of the content's origin: in a 100x50 node anchored at its
// middle, node point (50, 25) becomes (0, 0).
Vec2 Node::convertToNodeSpaceAR(Vec2 worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}
Vec2 Node::convertToWorldSpaceAR(Vec2 nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

// The box is in the parent's coordinates and covers this node's content size only; children
// reaching outside it are not counted.
Rect Node::getBoundingBox() const {
    return nodeToParentTransform().applyRect(Rect(0, 0, m_contentSize.width, m_contentSize.height));
}

// --- drawing --------------------------------------------------------------------

namespace {
// One list per depth of the walk, kept between frames, so holding the children
// costs no allocation once the tree has been walked at its size.
std::vector<std::unique_ptr<std::vector<RefPtr<Node>>>> s_visitLists;
size_t s_visitDepth = 0;
} // namespace

void Node::visit(Renderer& renderer, const Affine& parentWorld) {
    if (!m_visible) return;
    Affine world = nodeToParentTransform().then(parentWorld);
    beginVisit(renderer, world);
    // A child's draw may remove nodes: hold the list for the walk. Sorted here,
    // not in place: the children's own order is the game's, whether drawn or not.
    if (s_visitDepth == s_visitLists.size())
        s_visitLists.push_back(std::make_unique<std::vector<RefPtr<Node>>>());
    // The outer vector may grow while children are visited, but it holds pointers, so this
    // reference to the inner list stays valid.
    std::vector<RefPtr<Node>>& children = *s_visitLists[s_visitDepth++];
    compactChildren();
    children.assign(m_children.begin(), m_children.end());
    auto before = [](const RefPtr<Node>& a, const RefPtr<Node>& b) { return DrawsBefore(a.get(), b.get()); };
    // Children added at one z-order arrive in order: mostly there is nothing to sort.
    if (m_reorderDirty && !std::is_sorted(children.begin(), children.end(), before))
        std::sort(children.begin(), children.end(), before);
    size_t i = 0;
    // Children with negative z-order are drawn behind the node's own content, those from 0 up in
    // front: with z-orders -1, 0 and 3, the node draws after the first.
    for (; i < children.size() && children[i]->m_zOrder < 0; ++i)
        children[i]->visit(renderer, world);
    draw(renderer, world);
    for (; i < children.size(); ++i)
        children[i]->visit(renderer, world);
    // Releases the references held for the walk but keeps the list's capacity for the next frame.
    // The depth goes back down so that the next sibling's visit uses the same list.
    children.clear();
    --s_visitDepth;
    endVisit(renderer, world);
}

void Node::draw(Renderer&, const Affine&) {}
void Node::beginVisit(Renderer&, const Affine&) {}
void Node::endVisit(Renderer&, const Affine&) {}

} // namespace eng
