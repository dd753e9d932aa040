#pragma once
// One screen that exercises the drawing engine: atlas sprites in a batch, labels
// with Chinese text, a particle emitter, an armature that follows the finger,
// progress bars, a clipped strip and shapes. It uses the runtime atlases,
// armatures and emitters it finds in the asset tree, and the render test
// pictures where the tree has none yet. Escape quits.

#include "engine/anim/Armature.h"
#include "engine/input/KeyHandler.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"

#include <string>
#include <vector>

namespace review {

class ShowcaseScene : public eng::Scene, public eng::KeyHandler {
public:
    static ShowcaseScene* create();

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void onBackKey() override;
    eng::Ref* getKeyOwner() override { return this; }

private:
    void build();
    void addTitle();
    void addAtlasSprites();
    void addLabels();
    void addParticles();
    void addArmature();
    void addProgress();
    void addClipping();
    std::string firstAsset(const std::string& folder, const std::string& extension) const;

    eng::ProgressTimer* m_bar = nullptr;
    eng::ProgressTimer* m_radial = nullptr;
    eng::Label* m_counter = nullptr;
    eng::Node* m_strip = nullptr;
    eng::Armature* m_armature = nullptr;
    eng::RefPtr<eng::Ref> m_touch;
    float m_time = 0;
    long m_frames = 0;
};

} // namespace review
