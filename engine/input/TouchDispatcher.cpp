/*
 * Offers a new touch to the registered handlers and sends its later moves and its end or cancel to
 * those that claimed it. A touch lives in m_active from the moment touchBegan finds a claimer
 * until deliver ends or cancels it; a touch nobody claimed is not stored, so its later events are
 * dropped. Claimers are raw pointers to entries owned by m_entries. For that reason changes made
 * while m_dispatching is above zero are only marked or queued in m_pending, and settle applies
 * them when the outermost dispatch is over.
 */
#include "engine/input/TouchDispatcher.h"

#include "engine/base/Log.h"

#include <algorithm>

namespace eng {

TouchDispatcher::TouchDispatcher() = default;
TouchDispatcher::~TouchDispatcher() = default;

TouchDispatcher::Entry* TouchDispatcher::find(const TouchHandler* handler) const {
    for (const auto& e : m_entries)
        if (e->handler == handler && !e->removed) return e.get();
    // Queued entries are searched too, so a handler added during a dispatch can be removed,
    // changed or refused as a duplicate before it reaches m_entries.
    for (const auto& e : m_pending)
        if (e->handler == handler && !e->removed) return e.get();
    return nullptr;
}

bool TouchDispatcher::addTargetedHandler(TouchHandler* handler, int priority, bool swallows) {
    return add(handler, priority, swallows, false);
}

bool TouchDispatcher::addWatchingHandler(TouchHandler* handler) {
    return add(handler, 0, false, true);
}

bool TouchDispatcher::add(TouchHandler* handler, int priority, bool swallows, bool watches) {
    if (!handler) {
        LogError("TouchDispatcher: addTargetedHandler(nullptr)");
        return false;
    }
    if (find(handler)) {
        LogError("TouchDispatcher: handler registered twice");
        return false;
    }
    auto e = std::make_unique<Entry>();
    e->handler = handler;
    e->owner = handler->getTouchOwner();
    e->priority = priority;
    e->swallows = swallows;
    e->watches = watches;
    // The counter goes up with each registration and setPriority call, so no two entries share an
    // order and sortHandlers has no ties left.
    e->order = m_nextOrder++;
    // New entries wait in m_pending even when idle; settle then merges them at once. Pushing
    // straight into m_entries would leave the list unsorted, and sorting it here would move
    // entries under a running loop.
    m_pending.push_back(std::move(e));
    m_dirty = true;
    if (m_dispatching == 0) settle();
    return true;
}

void TouchDispatcher::removeHandler(TouchHandler* handler) {
    Entry* e = find(handler);
    if (!e) return;
    e->removed = true;
    m_dirty = true;
    if (m_dispatching == 0) settle();
}

void TouchDispatcher::removeAllHandlers() {
    for (auto& e : m_entries)
        e->removed = true;
    for (auto& e : m_pending)
        e->removed = true;
    m_dirty = true;
    // During a dispatch the touch records must stay, as a caller further up may be working on one.
    // The settle that follows takes the removed claimers out of them instead.
    if (m_dispatching == 0) {
        settle();
        m_active.clear();
    }
}

void TouchDispatcher::setPriority(TouchHandler* handler, int priority) {
    Entry* e = find(handler);
    if (!e) return;
    e->priority = priority;
    // The entry becomes the newest of its equals. With A (order 1) and B (order 2) at priority 0,
    // B goes first; setPriority(A, 0) gives A order 3, and A goes first.
    e->order = m_nextOrder++;
    m_dirty = true;
    if (m_dispatching == 0) settle();
}

void TouchDispatcher::setHandlerEnabled(TouchHandler* handler, bool enabled) {
    if (Entry* e = find(handler)) e->enabled = enabled;
}

size_t TouchDispatcher::handlerCount() const {
    size_t n = 0;
    for (const auto& e : m_entries)
        n += e->removed ? 0 : 1;
    for (const auto& e : m_pending)
        n += e->removed ? 0 : 1;
    return n;
}

Ref* TouchDispatcher::hoverTarget(Vec2 location) const {
    for (const auto& e : m_entries) {
        // Watchers are passed over because their claim hides nothing, so they don't decide what a
        // touch would land on.
        if (e->watches || e->removed || !e->enabled) continue;
        if (Ref* r = e->handler->hoverTarget(location)) return r;
    }
    return nullptr;
}

void TouchDispatcher::sortHandlers() {
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const std::unique_ptr<Entry>& a, const std::unique_ptr<Entry>& b) {
                         if (a->priority != b->priority) return a->priority < b->priority;
                         return a->order > b->order; // registered last goes first
                     });
}

void TouchDispatcher::settle() {
    if (!m_dirty) return;
    m_dirty = false;
    // Claimer lists are cleaned before the entries are freed, or they would keep dangling
    // pointers. A touch whose list becomes empty stays active until it ends.
    for (auto& [id, active] : m_active) {
        auto& c = active.claimers;
        c.erase(std::remove_if(c.begin(), c.end(), [](Entry* e) { return e->removed; }), c.end());
    }
    auto dropRemoved = [](std::vector<std::unique_ptr<Entry>>& list) {
        for (auto it = list.begin(); it != list.end();) {
            if ((*it)->removed) {
                // The owner goes at the end of the frame, not under a running callback.
                if (Ref* owner = (*it)->owner.get()) {
                    owner->retain();
                    owner->autorelease();
                }
                it = list.erase(it);
            } else {
                ++it;
            }
        }
    };
    dropRemoved(m_entries);
    dropRemoved(m_pending);
    // Moving the unique_ptr leaves the Entry at its address, so claimer pointers survive both this
    // merge and the sort.
    for (auto& e : m_pending)
        m_entries.push_back(std::move(e));
    m_pending.clear();
    sortHandlers();
}

void TouchDispatcher::call(Entry* e, const Touch& touch, Phase phase) {
    // A second reference besides the entry's own, held until the callback returns.
    RefPtr<Ref> keep = e->owner;
    switch (phase) {
    case Phase::Moved:
        e->handler->onTouchMoved(touch);
        break;
    case Phase::Ended:
        e->handler->onTouchEnded(touch);
        break;
    case Phase::Cancelled:
        e->handler->onTouchCancelled(touch);
        break;
    }
}

void TouchDispatcher::touchBegan(int id, Vec2 location) {
    if (m_active.count(id)) {
        LogWarning("TouchDispatcher: touch %d began again; cancelling the old one", id);
        // The old claimers get their cancel at the last known location, so they are not left
        // waiting for an end that would now go to the new touch.
        deliver(id, m_active[id].touch.location, Phase::Cancelled);
    }
    ActiveTouch active;
    active.touch.id = id;
    active.touch.location = active.touch.previousLocation = active.touch.startLocation = location;
    ++m_dispatching;
    // Nothing is added to or erased from m_entries while m_dispatching is above zero, so the count
    // and the indexes hold through both passes.
    size_t count = m_entries.size();
    // Watchers first, then the ordered handlers until one swallows.
    for (bool watchers : {true, false}) {
        for (size_t i = 0; i < count; ++i) {
            Entry* e = m_entries[i].get();
            if (e->watches != watchers || e->removed || !e->enabled) continue;
            RefPtr<Ref> keep = e->owner;
            bool claimed = e->handler->onTouchBegan(active.touch);
            // A handler that removed itself inside onTouchBegan is not recorded, and its claim
            // does not swallow the touch either.
            if (claimed && !e->removed) {
                active.claimers.push_back(e);
                // Swallowing happens only in the second pass, so leaving the inner loop ends the
                // whole offer. Handlers that claimed earlier without swallowing stay claimers
                // beside this one.
                if (e->swallows && !e->watches) break;
            }
        }
    }
    --m_dispatching;
    // Must come before settle: a claimer removed later in the same offer is still in the list, and
    // settle finds it only through m_active.
    if (!active.claimers.empty()) m_active[id] = std::move(active);
    if (m_dispatching == 0) settle();
}

void TouchDispatcher::deliver(int id, Vec2 location, Phase phase) {
    auto it = m_active.find(id);
    if (it == m_active.end()) return;
    Touch touch = it->second.touch;
    // The last location becomes the previous one: a touch at (10, 10) moved to (13, 10) reports a
    // delta of (3, 0). The result is stored back for the next move, while callbacks get the local
    // copy, which stays valid if the record is erased.
    touch.previousLocation = touch.location;
    touch.location = location;
    it->second.touch = touch;
    // A copy of the claimers, as a handler may end or cancel this touch: a move
    // when the touch ends here, else on the stack for the usual few.
    constexpr size_t kFew = 8;
    Entry* few[kFew];
    std::vector<Entry*> many;
    Entry* const* claimers = few;
    size_t count = it->second.claimers.size();
    if (phase != Phase::Moved) {
        // The record goes before the callbacks run, so isTouchActive is already false inside them
        // and a nested cancelAll can't deliver this touch twice.
        many = std::move(it->second.claimers);
        m_active.erase(it);
        claimers = many.data();
    } else if (count <= kFew) {
        std::copy(it->second.claimers.begin(), it->second.claimers.end(), few);
    } else {
        many = it->second.claimers;
        claimers = many.data();
    }
    // The local claimer list is out of settle's reach, so the raised counter is what keeps these
    // entries from being freed during the loop.
    ++m_dispatching;
    for (size_t i = 0; i < count; ++i) {
        Entry* e = claimers[i];
        if (e->removed || !e->enabled) continue;
        call(e, touch, phase);
    }
    --m_dispatching;
    if (m_dispatching == 0) settle();
}

void TouchDispatcher::touchMoved(int id, Vec2 location) {
    deliver(id, location, Phase::Moved);
}
void TouchDispatcher::touchEnded(int id, Vec2 location) {
    deliver(id, location, Phase::Ended);
}
void TouchDispatcher::touchCancelled(int id, Vec2 location) {
    deliver(id, location, Phase::Cancelled);
}

void TouchDispatcher::cancelAll() {
    // The ids are copied first because deliver erases from m_active. Each is looked up again, as
    // an earlier callback may have ended that touch.
    std::vector<int> ids;
    for (const auto& [id, active] : m_active)
        ids.push_back(id);
    for (int id : ids) {
        auto it = m_active.find(id);
        if (it != m_active.end()) deliver(id, it->second.touch.location, Phase::Cancelled);
    }
}

} // namespace eng
