/*
 * Keeps a list of registered handlers and calls them in turn when a key arrives. While a dispatch
 * runs, removal only marks an entry; settle erases the marked ones once the dispatch counter is
 * back at zero, so the running loop's indexes and pointers stay valid. An entry also holds its
 * handler's owner, which keeps that object alive while registered.
 */
#include "engine/input/KeyDispatcher.h"

#include "engine/base/Log.h"

#include <algorithm>

namespace eng {

KeyDispatcher::KeyDispatcher() = default;
KeyDispatcher::~KeyDispatcher() = default;

KeyDispatcher::Entry* KeyDispatcher::find(const KeyHandler* handler) const {
    // Marked entries don't count, so a handler removed during a dispatch can be registered again
    // before settle has run.
    for (const auto& e : m_entries)
        if (e->handler == handler && !e->removed) return e.get();
    return nullptr;
}

bool KeyDispatcher::addHandler(KeyHandler* handler) {
    if (!handler) {
        LogError("KeyDispatcher: addHandler(nullptr)");
        return false;
    }
    if (find(handler)) {
        LogError("KeyDispatcher: handler registered twice");
        return false;
    }
    auto e = std::make_unique<Entry>();
    e->handler = handler;
    e->owner = handler->getKeyOwner();
    m_entries.push_back(std::move(e));
    return true;
}

void KeyDispatcher::removeHandler(KeyHandler* handler) {
    if (Entry* e = find(handler)) {
        e->removed = true;
        m_dirty = true;
        if (m_dispatching == 0) settle();
    }
}

void KeyDispatcher::removeAllHandlers() {
    for (auto& e : m_entries)
        e->removed = true;
    m_dirty = true;
    if (m_dispatching == 0) settle();
}

size_t KeyDispatcher::handlerCount() const {
    size_t n = 0;
    for (const auto& e : m_entries)
        n += e->removed ? 0 : 1;
    return n;
}

void KeyDispatcher::settle() {
    if (!m_dirty) return;
    m_dirty = false;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if ((*it)->removed) {
            // The extra reference passes to autorelease, so erasing the entry does not drop the
            // last one on the spot.
            if (Ref* owner = (*it)->owner.get()) {
                owner->retain();
                owner->autorelease();
            }
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
}

template <class F> void KeyDispatcher::dispatch(F call) {
    // A counter, not a flag: a handler may start another dispatch, and only the outermost one may
    // settle.
    ++m_dispatching;
    // Entries are only erased once no dispatch runs; added ones lie past `count`.
    size_t count = m_entries.size();
    for (size_t i = 0; i < count; ++i) {
        Entry* e = m_entries[i].get();
        if (e->removed) continue;
        RefPtr<Ref> keep = e->owner;
        call(e->handler);
    }
    --m_dispatching;
    if (m_dispatching == 0) settle();
}

void KeyDispatcher::dispatchBackKey() {
    dispatch([](KeyHandler* h) { h->onBackKey(); });
}

void KeyDispatcher::dispatchMenuKey() {
    dispatch([](KeyHandler* h) { h->onMenuKey(); });
}

} // namespace eng
