#pragma once
// The short transition scene between two battles: the outgoing battle and all
// its singletons are destroyed before the next battle builds new ones.

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

class CLoadScene : public eng::Layer {
public:
    static constexpr float kDelay = 0.11f;
    static eng::Scene* scene();

    void UpdataLoad(float dt);

private:
    CLoadScene();
};
