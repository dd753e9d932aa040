#pragma once
// The menu scene: holds every menu panel at once and fills itself in numbered
// loading steps, one per frame, behind the loading overlay.

#include "engine/scene/Scene.h"

class CMenuScene : public eng::Scene {
public:
    static constexpr int kLoadingSteps = 10;

    // The plain scene holding the menu scene built at launch (built on first use).
    static eng::Scene* GetMenuScene();
    // A plain scene holding a new menu scene; back marks it as entered from a battle.
    static eng::Scene* scene(bool back);
    // The menu scene inside the running scene, if any (tests, panels).
    static CMenuScene* GetRunning();

    ~CMenuScene() override;

    // Entered from a battle: the loading picture instead of the logo, and the
    // title bar instead of the announcement at the end.
    void SetGameBack();
    void UpdataLoading(float dt);

    int GetLoadingStep() const { return m_nLoadStep; }
    bool IsGameBack() const { return m_bGameBack; }

private:
    CMenuScene();
    void AddPanels();
    void FinishLoading();

    int m_nLoadStep = 0;
    bool m_bGameBack = false;
};
