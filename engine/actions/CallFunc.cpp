#include "engine/actions/CallFunc.h"

#include "engine/scene/Node.h"

namespace eng {

CallFunc* CallFunc::create(std::function<void()> fn) {
    return createAutoreleased<CallFunc>([fn = std::move(fn)](Node*) {
        if (fn) fn();
    });
}
CallFunc* CallFunc::create(std::function<void(Node*)> fn) {
    return createAutoreleased<CallFunc>(std::move(fn));
}
CallFunc* CallFunc::clone() const {
    return createAutoreleased<CallFunc>(m_fn);
}
CallFunc* CallFunc::reverse() const {
    return clone();
}

void CallFunc::update(float) {
    if (!m_target || !m_fn) return;
    // Copy: the call may stop this action and drop the last reference to its captures.
    auto fn = m_fn;
    fn(m_target);
}

} // namespace eng
