#pragma once
// The scene-graph node: transform, colour and opacity, children ordered by
// z-order then order of arrival, timers and actions, enter/exit notifications
// and the drawing traversal.
//
// Ownership: a parent holds its children (RefPtr); the parent pointer is weak.
// Removed children are autoreleased, so a node removed inside a callback lives
// until the frame ends. create() returns autoreleased objects.
//
// Transform: a point p of the node maps into its parent as
//   (p - anchorInPoints) * scale, rotated clockwise by rotation, + position.
// With ignoreAnchorPointForPosition the anchor offset is left out of the
// position (the anchor still is the centre of rotation and scale).

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/sched/Scheduler.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace eng {

class Renderer;
class Action;

constexpr int kNodeTagInvalid = -1;

class Node : public SchedulerTarget {
public:
    static Node* create();
    Node();
    ~Node() override;

    // --- geometry -------------------------------------------------------
    virtual void setPosition(Vec2 position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    Vec2 getPosition() const { return m_position; }
    // A hint for passes that walk thousands of nodes: fetch the position's line ahead.
    void prefetchPosition() const { __builtin_prefetch(&m_position); }
    void setPositionX(float x) { setPosition(Vec2(x, m_position.y)); }
    void setPositionY(float y) { setPosition(Vec2(m_position.x, y)); }
    float getPositionX() const { return m_position.x; }
    float getPositionY() const { return m_position.y; }

    // Fraction of the content size (0,0 bottom-left .. 1,1 top-right).
    virtual void setAnchorPoint(Vec2 anchor);
    Vec2 getAnchorPoint() const { return m_anchorPoint; }
    Vec2 getAnchorPointInPoints() const;
    virtual void setContentSize(Size size);
    Size getContentSize() const { return m_contentSize; }
    void ignoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return m_ignoreAnchorForPosition; }

    virtual void setScale(float scale);
    // The x scale (the two are usually equal).
    float getScale() const { return m_scaleX; }
    virtual void setScaleX(float s);
    virtual void setScaleY(float s);
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }
    // Degrees, clockwise.
    virtual void setRotation(float degrees);
    float getRotation() const { return m_rotation; }

    virtual void setVisible(bool visible);
    bool isVisible() const { return m_visible; }
    // Visible itself and every ancestor visible, and in a running scene (touch policy helper).
    bool isVisibleInRunningScene() const;

    // --- colour and opacity --------------------------------------------
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return m_opacity; }
    // Own opacity times the parent's displayed opacity if the parent cascades.
    uint8_t getDisplayedOpacity() const { return m_displayedOpacity; }
    void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return m_cascadeOpacity; }
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);

    virtual void setColor(Color3B color);
    Color3B getColor() const { return m_color; }
    Color3B getDisplayedColor() const { return m_displayedColor; }
    void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return m_cascadeColor; }
    virtual void updateDisplayedColor(Color3B parentColor);

    // --- hierarchy ------------------------------------------------------
    // All three end in addChildNode, which containers override, so they behave
    // the same through a Node pointer.
    void addChild(Node* child);
    void addChild(Node* child, int zOrder);
    void addChild(Node* child, int zOrder, int tag);
    // Stops actions and timers of the child's subtree when cleanup is true.
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildren(bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    // New z-order; the child also moves behind every sibling of that z-order.
    void reorderChild(Node* child, int zOrder);
    // Sorts children by z-order then order of arrival (done before drawing).
    void sortAllChildren();
    // The children in drawing order (z, then arrival) without touching the
    // children's own order: drawing never changes what the game's passes walk,
    // so a run plays the same drawn or not. `scratch` holds them when the
    // children are out of order.
    void childrenInDrawOrder(std::vector<Node*>& scratch) const;
    static bool DrawsBefore(const Node* a, const Node* b) {
        return a->m_zOrder != b->m_zOrder ? a->m_zOrder < b->m_zOrder : a->m_orderOfArrival < b->m_orderOfArrival;
    }

    Node* getParent() const { return m_parent; }
    // In order of z then arrival once sorted; copy it before removing children while walking it.
    const std::vector<RefPtr<Node>>& getChildren() const {
        if (m_childHoles) compactChildren();
        return m_children;
    }
    size_t getChildrenCount() const { return m_children.size() - m_childHoles; }
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    // Depth-first search of the whole subtree (not this node itself).
    Node* findDescendantByName(const std::string& name) const;

    int getZOrder() const { return m_zOrder; }
    uint64_t getOrderOfArrival() const { return m_orderOfArrival; }
    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    const std::string& getName() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }

    void setUserData(void* data) { m_userData = data; }
    void* getUserData() const { return m_userData; }
    void setUserObject(Ref* object) { m_userObject = object; }
    Ref* getUserObject() const { return m_userObject.get(); }

    // --- life cycle -----------------------------------------------------
    // Cascade to the children. Subclasses call the base.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops every action and timer of this node and its subtree.
    virtual void cleanup();
    bool isRunning() const { return m_running; }

    // --- timers -----------------------------------------------------------
    // Member-function timers; see Scheduler for the timing rules.
    template <class T>
    void schedule(void (T::*selector)(float), float interval = 0.0f, unsigned repeat = kRepeatForever,
                  float delay = 0.0f) {
        static_assert(std::is_base_of_v<Node, T>, "timers call member functions of nodes");
        scheduleSelector(static_cast<SEL_SCHEDULE>(selector), interval, repeat, delay);
    }
    template <class T> void scheduleOnce(void (T::*selector)(float), float delay) {
        static_assert(std::is_base_of_v<Node, T>, "timers call member functions of nodes");
        scheduleSelector(static_cast<SEL_SCHEDULE>(selector), 0.0f, 0, delay);
    }
    template <class T> void unschedule(void (T::*selector)(float)) {
        unscheduleSelector(static_cast<SEL_SCHEDULE>(selector));
    }
    template <class T> bool isScheduled(void (T::*selector)(float)) const {
        return isSelectorScheduled(static_cast<SEL_SCHEDULE>(selector));
    }
    // Keyed callback timers.
    void schedule(std::function<void(float)> callback, const std::string& key, float interval = 0.0f,
                  unsigned repeat = kRepeatForever, float delay = 0.0f);
    void scheduleOnce(std::function<void(float)> callback, const std::string& key, float delay);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;

    void scheduleSelector(SEL_SCHEDULE selector, float interval, unsigned repeat, float delay);
    void unscheduleSelector(SEL_SCHEDULE selector);
    bool isSelectorScheduled(SEL_SCHEDULE selector) const;
    void unscheduleAllSelectors();

    // update(dt) every frame, before the timers; lower priority first.
    void scheduleUpdate(int priority = 0);
    void unscheduleUpdate();
    void update(float dt) override;

    // --- actions --------------------------------------------------------
    Action* runAction(Action* action);
    void stopAction(Action* action);
    void stopAllActions();
    // The first running action with the tag.
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // Pause or resume this node's timers and actions (not its children's).
    // Timers and actions added while paused start paused.
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();
    void pause() { pauseSchedulerAndActions(); }
    void resume() { resumeSchedulerAndActions(); }
    bool isPaused() const { return m_paused; }

    Scheduler* getScheduler() const;

    // --- transforms -------------------------------------------------------
    const Affine& nodeToParentTransform() const;
    Affine parentToNodeTransform() const { return nodeToParentTransform().inverted(); }
    Affine nodeToWorldTransform() const;
    Affine worldToNodeTransform() const { return nodeToWorldTransform().inverted(); }
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    // Relative to the anchor point.
    Vec2 convertToNodeSpaceAR(Vec2 worldPoint) const;
    Vec2 convertToWorldSpaceAR(Vec2 nodePoint) const;
    // The content rectangle in the parent's space.
    Rect getBoundingBox() const;

    // --- drawing --------------------------------------------------------
    // Skips invisible nodes; sorts the children; visits those with z < 0, draws
    // this node, then visits the rest. beginVisit/endVisit wrap it all (a
    // clipping node sets its scissor there).
    virtual void visit(Renderer& renderer, const Affine& parentWorld);
    virtual void draw(Renderer& renderer, const Affine& world);

protected:
    // Where every addChild lands; tag is set only when given. Node inserts the
    // child into its own list; a container that keeps its children elsewhere or
    // refuses some overrides this (and calls Node::addChildNode for its own parts).
    virtual void addChildNode(Node* child, int zOrder, std::optional<int> tag);

    virtual void beginVisit(Renderer& renderer, const Affine& world);
    virtual void endVisit(Renderer& renderer, const Affine& world);

    // Geometry: change it through the setters after construction, which mark the cached
    // transform stale.
    Vec2 m_position;

private:
    // Beside the position, so moving a node writes one cache line.
    mutable bool m_toParentDirty = true;

protected:
    Vec2 m_anchorPoint;
    Size m_contentSize;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    float m_rotation = 0.0f;
    bool m_ignoreAnchorForPosition = false;
    bool m_visible = true;

    uint8_t m_opacity = 255;
    uint8_t m_displayedOpacity = 255;
    bool m_cascadeOpacity = false;
    Color3B m_color;
    Color3B m_displayedColor;
    bool m_cascadeColor = false;

private:
    friend class ActionManager;
    void insertChild(Node* child, int zOrder);
    void detachChild(size_t index, bool cleanup);
    // Where the child sits in m_children, or m_children.size() when it is not there.
    size_t findChild(const Node* child) const;
    void eraseChildAt(size_t index);
    // Closes the holes removals left, keeping the order.
    void compactChildren() const;
    uint8_t parentDisplayedOpacity() const;
    Color3B parentDisplayedColor() const;

    mutable Affine m_toParent;
    Node* m_parent = nullptr;
    // A removal leaves a null hole that the next look at the list closes: a layer of a
    // thousand pickups loses a hundred in a frame, and sliding the rest down for each
    // one was most of that frame. Every reader goes through compactChildren first.
    mutable std::vector<RefPtr<Node>> m_children;
    mutable size_t m_childHoles = 0;
    // This node's place in its parent's list when last known (checked before use).
    mutable size_t m_indexInParent = 0;
    bool m_reorderDirty = false;
    int m_zOrder = 0;
    uint64_t m_orderOfArrival = 0;
    int m_tag = kNodeTagInvalid;
    std::string m_name;
    void* m_userData = nullptr;
    RefPtr<Ref> m_userObject;
    bool m_running = false;
    bool m_paused = false;
    // Where the action manager keeps this node's entry (the scheduler's are in the base).
    EntrySlot m_actionSlot;
};

} // namespace eng
