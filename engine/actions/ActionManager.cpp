#include "engine/actions/ActionManager.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

#include <algorithm>

namespace eng {

namespace {
constexpr size_t kMaxSpare = 4096;
} // namespace

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    // Nodes may outlive the manager: leave no slot pointing at it.
    for (auto& e : m_entries)
        if (!e->dead && e->target) unindexEntry(e->target.get());
}

ActionManager::TargetEntry* ActionManager::findEntry(const Node* target) const {
    return target ? m_index.find(this, target->m_actionSlot, target) : nullptr;
}

void ActionManager::indexEntry(Node* target, TargetEntry* e) {
    m_index.add(this, target->m_actionSlot, target, e);
}

void ActionManager::unindexEntry(Node* target) {
    m_index.remove(this, target->m_actionSlot, target);
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        LogError("ActionManager: addAction without an action or a target");
        return;
    }
    if (action->getTarget()) {
        LogError("ActionManager: action %u is already running on node %u", action->getObjectId(),
                 action->getTarget()->getObjectId());
        return;
    }
    TargetEntry* entry = findEntry(target);
    if (!entry) {
        std::unique_ptr<TargetEntry> e;
        if (m_spare.empty()) {
            e = std::make_unique<TargetEntry>();
        } else {
            e = std::move(m_spare.back());
            m_spare.pop_back();
            e->dead = false;
            e->dirty = false;
        }
        e->target = target;
        e->paused = paused;
        entry = e.get();
        m_entries.push_back(std::move(e));
        indexEntry(target, entry);
    }
    Slot slot;
    slot.action = action;
    slot.firstFrame = m_frame + 1;
    entry->slots.push_back(std::move(slot));
    action->startWithTarget(target);
}

void ActionManager::removeSlot(TargetEntry* e, Slot& slot) {
    if (slot.removed) return;
    slot.removed = true;
    m_needsCompact = true;
    if (!e->dirty) {
        e->dirty = true;
        m_dirty.push_back(e);
    }
    // Keep the action alive through its stop(), which may run callbacks of its own.
    RefPtr<Action> keep = slot.action;
    if (keep->getTarget()) keep->stop();
}

void ActionManager::settle(TargetEntry* e) {
    if (m_inUpdate || !e || e->dead) return;
    // Outside an update only this target is tidied; the list itself is swept once, in the
    // next update, so removing a thousand targets between updates costs a thousand, not a
    // million. The entry leaves the index now, exactly as if the list had been compacted.
    e->slots.erase(std::remove_if(e->slots.begin(), e->slots.end(), [](const Slot& s) { return s.removed; }),
                   e->slots.end());
    if (!e->slots.empty()) return;
    detach(e);
}

void ActionManager::detach(TargetEntry* e) {
    e->dead = true;
    m_hasDead = true;
    unindexEntry(e->target.get());
    // Released at the end of the frame, not inside whatever stopped the action.
    Node* n = e->target.get();
    n->retain();
    n->autorelease();
    e->target.reset();
}

void ActionManager::removeAllActions() {
    for (size_t i = 0; i < m_entries.size(); ++i) {
        TargetEntry* e = m_entries[i].get();
        for (size_t j = 0; j < e->slots.size(); ++j)
            removeSlot(e, e->slots[j]);
    }
    if (!m_inUpdate) compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    TargetEntry* e = findEntry(target);
    if (!e) return;
    for (size_t j = 0; j < e->slots.size(); ++j)
        removeSlot(e, e->slots[j]);
    settle(e);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Node* target = action->getOriginalTarget();
    TargetEntry* e = findEntry(target);
    if (!e) return;
    for (size_t j = 0; j < e->slots.size(); ++j) {
        if (!e->slots[j].removed && e->slots[j].action.get() == action) {
            removeSlot(e, e->slots[j]);
            break;
        }
    }
    settle(e);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (tag == kActionTagInvalid) return;
    TargetEntry* e = findEntry(target);
    if (!e) return;
    for (size_t j = 0; j < e->slots.size(); ++j) {
        if (!e->slots[j].removed && e->slots[j].action->getTag() == tag) {
            removeSlot(e, e->slots[j]);
            break;
        }
    }
    settle(e);
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    if (tag == kActionTagInvalid) return;
    TargetEntry* e = findEntry(target);
    if (!e) return;
    for (size_t j = 0; j < e->slots.size(); ++j)
        if (!e->slots[j].removed && e->slots[j].action->getTag() == tag) removeSlot(e, e->slots[j]);
    settle(e);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (tag == kActionTagInvalid) return nullptr;
    TargetEntry* e = findEntry(target);
    if (!e) return nullptr;
    for (const Slot& s : e->slots)
        if (!s.removed && s.action->getTag() == tag) return s.action.get();
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    TargetEntry* e = findEntry(target);
    if (!e) return 0;
    size_t n = 0;
    for (const Slot& s : e->slots)
        n += s.removed ? 0 : 1;
    return n;
}

size_t ActionManager::runningActionCount() const {
    size_t n = 0;
    for (const auto& e : m_entries)
        for (const Slot& s : e->slots)
            n += s.removed ? 0 : 1;
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    if (TargetEntry* e = findEntry(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (TargetEntry* e = findEntry(target)) e->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    TargetEntry* e = findEntry(target);
    return e && e->paused;
}

void ActionManager::compact() {
    if (!m_needsCompact && !m_hasDead) return;
    m_needsCompact = false;
    // Only the targets that lost an action since the last compaction are visited.
    for (size_t i = 0; i < m_dirty.size(); ++i) {
        TargetEntry* e = m_dirty[i];
        e->dirty = false;
        if (e->dead) continue;
        e->slots.erase(
            std::remove_if(e->slots.begin(), e->slots.end(), [](const Slot& s) { return s.removed; }),
            e->slots.end());
        if (e->slots.empty()) detach(e);
    }
    m_dirty.clear();
    if (!m_hasDead) return;
    m_hasDead = false;
    SweepDeadEntries(m_entries, m_spare, kMaxSpare);
}

void ActionManager::beginFrame() {
    ++m_frame;
    m_frameBegun = true;
}

void ActionManager::update(float dt) {
    if (!m_frameBegun) beginFrame();
    m_frameBegun = false;
    m_inUpdate = true;
    size_t entryCount = m_entries.size();
    for (size_t i = 0; i < entryCount; ++i) {
        // Thousands of targets, each a chain of small heap objects: ask for the next ones'
        // entries, slots and actions a few steps ahead, so the walk does not wait on each.
        // Only hints; an entry that has changed by then costs a wasted fetch.
        if (i + 8 < entryCount) __builtin_prefetch(m_entries[i + 8].get());
        if (i + 6 < entryCount) __builtin_prefetch(m_entries[i + 6]->slots.data());
        if (i + 4 < entryCount) {
            const TargetEntry* ahead = m_entries[i + 4].get();
            __builtin_prefetch(ahead->target.get());
            for (const Slot& s : ahead->slots)
                __builtin_prefetch(s.action.get());
        }
        // Fetched by now, an action can ask for what it reaches through (a loop, its round).
        if (i + 2 < entryCount)
            for (const Slot& s : m_entries[i + 2]->slots)
                s.action->prefetch();
        TargetEntry* e = m_entries[i].get();
        if (e->paused || e->dead) continue;
        // The entry holds its target through the update: entries are dropped only after it.
        size_t slotCount = e->slots.size();
        for (size_t j = 0; j < slotCount && !e->paused; ++j) {
            if (e->slots[j].removed || e->slots[j].firstFrame > m_frame) continue;
            // The slot holds the action until the compaction after this pass, whatever its
            // step removes, so no count is taken: twenty thousand writes a frame saved.
            Action* action = e->slots[j].action.get();
            action->step(dt);
            // Callbacks may have added slots (reallocating) or removed this one.
            Slot& slot = e->slots[j];
            if (!slot.removed && action->isDone()) removeSlot(e, slot);
        }
    }
    m_inUpdate = false;
    compact();
}

} // namespace eng
