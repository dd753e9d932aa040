#pragma once
// Sends the back and menu keys to every registered handler in registration
// order. Handlers added or removed during a dispatch are safe: a removed one
// gets no further call, an added one waits for the next key.

#include "engine/base/Ref.h"
#include "engine/input/KeyHandler.h"

#include <memory>
#include <vector>

namespace eng {

class KeyDispatcher {
public:
    KeyDispatcher();
    ~KeyDispatcher();
    KeyDispatcher(const KeyDispatcher&) = delete;
    KeyDispatcher& operator=(const KeyDispatcher&) = delete;

    bool addHandler(KeyHandler* handler);
    void removeHandler(KeyHandler* handler);
    void removeAllHandlers();
    size_t handlerCount() const;

    void dispatchBackKey();
    void dispatchMenuKey();

private:
    struct Entry {
        KeyHandler* handler = nullptr;
        RefPtr<Ref> owner;
        bool removed = false;
    };
    Entry* find(const KeyHandler* handler) const;
    template <class F> void dispatch(F call);
    void settle();

    std::vector<std::unique_ptr<Entry>> m_entries;
    int m_dispatching = 0;
    bool m_dirty = false;
};

} // namespace eng
