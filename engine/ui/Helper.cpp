/*
 * Both lookups hand their test to one recursive search that checks a node before its children, so
 * the first match in depth-first order wins.
 */
#include "engine/ui/Helper.h"

#include "engine/ui/Widget.h"

#include <functional>

namespace eng::ui {

namespace {

Widget* seek(Node* node, const std::function<bool(const Widget&)>& match) {
    if (!node) return nullptr;
    // A plain node cannot match, but its children are still searched.
    auto* w = dynamic_cast<Widget*>(node);
    if (w && match(*w)) return w;
    for (const auto& child : node->getChildren())
        if (Widget* hit = seek(child.get(), match)) return hit;
    return nullptr;
}

} // namespace

Widget* Helper::seekWidgetByName(Node* root, const std::string& name) {
    return seek(root, [&](const Widget& w) { return w.getName() == name; });
}

Widget* Helper::seekWidgetByTag(Node* root, int tag) {
    return seek(root, [&](const Widget& w) { return w.getTag() == tag; });
}

} // namespace eng::ui
