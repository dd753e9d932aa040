#pragma once
// The battle scene's content: fills itself in numbered loading steps, one per
// frame, then starts the battle.

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

class CGameScene : public eng::Layer {
public:
    static constexpr int kLoadingSteps = 8;

    // A plain scene holding a new battle scene.
    static eng::Scene* scene();
    // The battle scene inside the running scene, if any.
    static CGameScene* GetRunning();

    ~CGameScene() override;
    void UpdataLoading(float dt);
    int GetLoadingStep() const { return m_nLoadStep; }

private:
    CGameScene();

    int m_nLoadStep = 0;
    int m_nLimitHook = 0; // ends a ranked run at its frame limit
};
