#pragma once
// Calls a function, with or without the target node.

#include "engine/actions/ActionInstant.h"

#include <functional>

namespace eng {

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> fn);
    static CallFunc* create(std::function<void(Node*)> fn);
    explicit CallFunc(std::function<void(Node*)> fn) : m_fn(std::move(fn)) {}

    CallFunc* clone() const override;
    CallFunc* reverse() const override;
    void update(float t) override;

private:
    std::function<void(Node*)> m_fn;
};

} // namespace eng
