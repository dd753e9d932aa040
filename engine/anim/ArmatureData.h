#pragma once
// Armature definitions as read from an .ExportJson file (docs/formats/armature.md).

#include "engine/base/Geometry.h"

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace eng {

struct ArmatureBoneData {
    std::string name;
    int parent = -1; // index of the parent bone, -1 for a root; parents come first
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    int z = 0;
    std::vector<std::string> displays;
    int display = 0; // -1 hides the picture
    Vec2 pivot{0.5f, 0.5f};
    float opacity = 255;
};

// Keys of one value on one bone's track: (time, value), sorted by time.
using ArmatureCurve = std::vector<std::pair<float, float>>;

struct ArmatureTrackData {
    int bone = -1;
    ArmatureCurve x, y, rotation, scaleX, scaleY, opacity;
    std::vector<std::pair<float, int>> display;
};

struct ArmatureAnimationData {
    std::string name;
    float duration = 0;
    bool loop = true;
    std::vector<ArmatureTrackData> tracks;
};

struct ArmatureData {
    std::string name;
    Size size;
    std::vector<ArmatureBoneData> bones;
    std::unordered_map<std::string, int> boneByName;
    std::vector<int> drawOrder; // bone indices by z, then file order
    std::vector<ArmatureAnimationData> animations;
    std::string sourceFile;

    // Bones by name: a map, as rigs may have thousands and the reader looks up
    // every parent and track. Bones added straight to `bones` are found by a scan.
    void addBone(ArmatureBoneData bone) {
        boneByName.emplace(bone.name, static_cast<int>(bones.size()));
        bones.push_back(std::move(bone));
    }
    int boneIndex(const std::string& boneName) const {
        if (boneByName.size() == bones.size()) {
            auto it = boneByName.find(boneName);
            return it == boneByName.end() ? -1 : it->second;
        }
        for (size_t i = 0; i < bones.size(); ++i)
            if (bones[i].name == boneName) return static_cast<int>(i);
        return -1;
    }
    int animationIndex(const std::string& animName) const {
        for (size_t i = 0; i < animations.size(); ++i)
            if (animations[i].name == animName) return static_cast<int>(i);
        return -1;
    }
};

} // namespace eng
