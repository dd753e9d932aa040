#pragma once
// Runs the actions of all nodes. An action is first stepped in the frame after
// the one it was added in (wherever in the frame: an input handler, a timer, an
// action's callback); added between frames, in the next frame. Same rule as
// the Scheduler's timers. Targets are retained while they have actions and around each step;
// stopping actions (one, by tag, all) from inside any callback is safe: a
// removed action gets no further step. Targets are visited in order of their
// first action, each target's actions in the order they were added.

#include "engine/actions/Action.h"
#include "engine/base/EntryIndex.h"
#include "engine/scene/SceneServices.h"
#include "engine/sched/Scheduler.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace eng {

class ActionManager final : public ActionRunner, public FramePass {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts the action on the target. paused applies when the target has no running action yet.
    void addAction(Action* action, Node* target, bool paused) override;

    void removeAllActions();
    void removeAllActionsFromTarget(Node* target) override;
    void removeAction(Action* action) override;
    // The first running action of the target with this tag.
    void removeActionByTag(int tag, Node* target) override;
    void removeAllActionsByTag(int tag, Node* target) override;
    Action* getActionByTag(int tag, const Node* target) const override;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const override;

    void pauseTarget(Node* target) override;
    void resumeTarget(Node* target) override;
    bool isTargetPaused(const Node* target) const;

    // Called by the Scheduler's beginFrame. A driver that never calls it gets
    // one frame per update().
    void beginFrame() override;
    // dt is already scaled (the Scheduler calls this at the end of its pass).
    void update(float dt) override;

    size_t runningActionCount() const;

private:
    struct Slot {
        RefPtr<Action> action;
        uint64_t firstFrame = 0;
        bool removed = false;
    };
    struct TargetEntry {
        RefPtr<Node> target;
        std::vector<Slot> slots;
        bool paused = false;
        bool dead = false;
        bool dirty = false; // listed in m_dirty
    };

    TargetEntry* findEntry(const Node* target) const;
    void indexEntry(Node* target, TargetEntry* e);
    void unindexEntry(Node* target);
    void removeSlot(TargetEntry* e, Slot& slot);
    // Drops the removed actions of one target outside an update.
    void settle(TargetEntry* e);
    // Takes a target with no actions left out of the index (its entry is swept later).
    void detach(TargetEntry* e);
    void compact();

    std::vector<std::unique_ptr<TargetEntry>> m_entries;
    // Targets whose node slot another manager holds.
    EntryIndex<TargetEntry> m_index;
    std::vector<TargetEntry*> m_dirty; // targets with removed actions, for the next compaction
    // Swept entries kept for reuse with their slot storage: effects and bullets come and
    // go by the hundred every frame.
    std::vector<std::unique_ptr<TargetEntry>> m_spare;
    uint64_t m_frame = 0;              // the frame in progress, or the last one between frames
    bool m_frameBegun = false;
    bool m_inUpdate = false;
    bool m_needsCompact = false;
    bool m_hasDead = false; // detached entries wait in m_entries for the next sweep
};

} // namespace eng
