#pragma once
// The root of what the Director runs: a node the size of the design area.

#include "engine/scene/Node.h"

namespace eng {

class Scene : public Node {
public:
    static Scene* create();
    Scene();
};

} // namespace eng
