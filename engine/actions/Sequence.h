#pragma once
// Runs actions one after another. Time carries over: in the frame one action
// ends, the rest of the frame's time goes to the next, and instant actions run
// in the frame they are reached. A Sequence of two 0.5 s actions ends exactly
// at 1.0 s. Each action is started when it is reached (a MoveBy after a delay
// moves from where the node is then). Plays forward; use reverse() to go back.

#include "engine/actions/ActionInterval.h"

#include <vector>

namespace eng {

class Sequence : public ActionInterval {
public:
    // Null entries are skipped (and logged).
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    template <class... A> static Sequence* create(FiniteTimeAction* first, A*... rest) {
        return create(std::vector<FiniteTimeAction*>{first, static_cast<FiniteTimeAction*>(rest)...});
    }
    explicit Sequence(const std::vector<FiniteTimeAction*>& actions);

    Sequence* clone() const override;
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    size_t size() const { return m_parts.size(); }

private:
    // Each action with its start time in seconds, side by side: a step reads one table.
    struct Part {
        RefPtr<FiniteTimeAction> action;
        double start;
    };
    std::vector<Part> m_parts;
    size_t m_next = 0;            // first action not finished yet
    bool m_nextStarted = false;
};

} // namespace eng
