#pragma once
// Finding widgets in a tree by name or tag.

#include <string>

namespace eng {
class Node;
}

namespace eng::ui {

class Widget;

class Helper {
public:
    // Depth-first, in child order, the root included; nullptr when absent
    // (the caller decides whether that is worth a log line).
    static Widget* seekWidgetByName(Node* root, const std::string& name);
    static Widget* seekWidgetByTag(Node* root, int tag);
};

} // namespace eng::ui
