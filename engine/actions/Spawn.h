#pragma once
// Runs actions at the same time; lasts as long as the longest. Each action
// finishes (update(1), once) in the frame its own duration is reached.

#include "engine/actions/ActionInterval.h"

#include <vector>

namespace eng {

class Spawn : public ActionInterval {
public:
    // Null entries are skipped (and logged).
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    template <class... A> static Spawn* create(FiniteTimeAction* first, A*... rest) {
        return create(std::vector<FiniteTimeAction*>{first, static_cast<FiniteTimeAction*>(rest)...});
    }
    explicit Spawn(const std::vector<FiniteTimeAction*>& actions);

    Spawn* clone() const override;
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    std::vector<RefPtr<FiniteTimeAction>> m_actions;
    std::vector<bool> m_finished;
};

} // namespace eng
