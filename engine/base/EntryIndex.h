#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

namespace eng {

// Where a manager (the scheduler, the action manager) keeps an object's entry, on the
// object itself, so a lookup is one read instead of a hash. The first manager to need
// the slot owns it while the entry lives.
struct EntrySlot {
    const void* owner = nullptr;
    void* entry = nullptr;
};

// A manager's entries by object: through the object's slot when this manager owns it,
// else through a hash kept for the rare second manager of the same kind.
template <class Entry>
class EntryIndex {
public:
    Entry* find(const void* owner, const EntrySlot& slot, const void* target) const {
        if (slot.owner == owner) return static_cast<Entry*>(slot.entry);
        if (m_others.empty()) return nullptr;
        auto it = m_others.find(target);
        return it == m_others.end() ? nullptr : it->second;
    }
    void add(const void* owner, EntrySlot& slot, const void* target, Entry* entry) {
        if (!slot.owner || slot.owner == owner)
            slot = {owner, entry};
        else
            m_others[target] = entry;
    }
    void remove(const void* owner, EntrySlot& slot, const void* target) {
        if (slot.owner == owner)
            slot = {};
        else
            m_others.erase(target);
    }
    void clear() { m_others.clear(); }

private:
    std::unordered_map<const void*, Entry*> m_others;
};

// Drops the dead entries, the live ones keeping their order (the pass order); up to
// `maxSpare` of the dead are kept for reuse.
template <class Entry>
void SweepDeadEntries(std::vector<std::unique_ptr<Entry>>& entries, std::vector<std::unique_ptr<Entry>>& spare,
                      std::size_t maxSpare) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i]->dead) {
            if (kept != i) entries[kept] = std::move(entries[i]);
            ++kept;
        } else if (spare.size() < maxSpare) {
            spare.push_back(std::move(entries[i]));
        }
    }
    entries.resize(kept);
}

} // namespace eng
