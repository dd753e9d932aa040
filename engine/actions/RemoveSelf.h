#pragma once
// Removes the target from its parent (with clean-up by default); the end of a
// one-shot effect.

#include "engine/actions/ActionInstant.h"

namespace eng {

class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    explicit RemoveSelf(bool cleanup) : m_cleanup(cleanup) {}

    RemoveSelf* clone() const override;
    RemoveSelf* reverse() const override;
    void update(float t) override;

private:
    bool m_cleanup;
};

} // namespace eng
