#pragma once
// Targeted single touches. Handlers are ordered by priority (lower first); of
// equal priorities the one registered last goes first. A touch that begins is
// offered to the handlers in that order; a handler that claims it gets its
// moves and its end or cancel, and if it swallows, the handlers after it never
// see the touch. Changes made during a dispatch are safe: a removed handler
// gets no further call, an added one is not offered the touch in progress.
//
// A watching handler (a toast that closes at any touch) is offered every touch
// that begins before the ordered handlers, whatever claims or swallows it later;
// its own claim hides nothing.

#include "engine/base/Ref.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchHandler.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace eng {

class TouchDispatcher {
public:
    TouchDispatcher();
    ~TouchDispatcher();
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    // Refused (false, logged) for a handler that is already registered.
    bool addTargetedHandler(TouchHandler* handler, int priority, bool swallows);
    bool addWatchingHandler(TouchHandler* handler);
    void removeHandler(TouchHandler* handler);
    void removeAllHandlers();
    // A new priority counts as a new registration among its equals.
    void setPriority(TouchHandler* handler, int priority);
    // A disabled handler is skipped (it also stops getting a touch it claimed).
    void setHandlerEnabled(TouchHandler* handler, bool enabled);
    size_t handlerCount() const;

    void touchBegan(int id, Vec2 location);
    void touchMoved(int id, Vec2 location);
    void touchEnded(int id, Vec2 location);
    void touchCancelled(int id, Vec2 location);
    // Cancels every touch in progress (to their claimers).
    void cancelAll();
    bool isTouchActive(int id) const { return m_active.count(id) != 0; }
    // The first targeted handler's hover target at `location`, in dispatch order.
    Ref* hoverTarget(Vec2 location) const;

private:
    struct Entry {
        TouchHandler* handler = nullptr;
        RefPtr<Ref> owner;
        int priority = 0;
        bool swallows = false;
        bool watches = false;
        bool enabled = true;
        bool removed = false;
        uint64_t order = 0; // registration counter
    };
    struct ActiveTouch {
        Touch touch;
        std::vector<Entry*> claimers;
    };
    enum class Phase { Moved, Ended, Cancelled };

    Entry* find(const TouchHandler* handler) const;
    bool add(TouchHandler* handler, int priority, bool swallows, bool watches);
    void deliver(int id, Vec2 location, Phase phase);
    void call(Entry* e, const Touch& touch, Phase phase);
    void settle();
    void sortHandlers();

    std::vector<std::unique_ptr<Entry>> m_entries; // in dispatch order
    std::vector<std::unique_ptr<Entry>> m_pending; // added during a dispatch
    std::map<int, ActiveTouch> m_active;
    uint64_t m_nextOrder = 1;
    int m_dispatching = 0;
    bool m_dirty = false;
};

} // namespace eng
