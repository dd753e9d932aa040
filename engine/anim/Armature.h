#pragma once
// A skeletal character made from a registered armature definition. Bones
// compose parent to child (scale, clockwise rotation, translation, then the
// parent's transform); each bone shows one of its display frames. The bone
// origin (0, 0) sits at the centre of the content size ("size" in the file), so
// with the default anchor (0.5, 0.5) the node's position is the character's centre.
// The animation advances in the scheduler's per-frame update, so the global time
// scale and pausing the node apply to it.

#include "engine/anim/ArmatureAnimation.h"
#include "engine/anim/ArmatureData.h"
#include "engine/base/Color.h"
#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrame.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {

class Armature : public Node {
public:
    // An unknown name is logged and gives an armature without bones (drawn as nothing).
    static Armature* create(const std::string& name);
    Armature();
    ~Armature() override;
    bool init(const std::string& name);

    const std::string& getArmatureName() const { return m_name; }
    ArmatureAnimation* getAnimation() { return m_animation.get(); }
    const ArmatureData* getArmatureData() const { return m_data.get(); }

    struct BoneState {
        Affine world; // bone space -> armature space (origin at the content centre)
        int display = 0;
        float opacity = 255;
        RefPtr<SpriteFrame> frame; // frame of the current display, or null
        uint64_t frameGeneration = 0; // the frame cache's generation when `frame` was looked up
    };
    // Pose of a bone by name, or nullptr.
    const BoneState* getBone(const std::string& boneName) const;

    // The pose follows the animation's current time (told after every update); it is
    // worked out when next read, by drawing or getBone, so a battle played headless
    // poses nobody.
    void updatePose() { m_poseStale = true; }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const Affine& world) override;

    void setBlendMode(BlendMode b) { m_blend = b; }

private:
    std::string m_name;
    std::shared_ptr<const ArmatureData> m_data;
    std::unique_ptr<ArmatureAnimation> m_animation;
    // Works the pose out when it is stale.
    void pose() const;

    mutable std::vector<BoneState> m_bones;
    mutable std::vector<const ArmatureTrackData*> m_track; // pose()'s tracks by bone, reused
    mutable bool m_poseStale = true;
    BlendMode m_blend = BlendMode::Alpha;
};

} // namespace eng
