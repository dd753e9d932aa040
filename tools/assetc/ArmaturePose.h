#pragma once
// Poses an armature of an ExportJson file (docs/formats/armature.md) at a time, read
// and sampled by the engine core as the game does: bone transforms composed parent
// to child, keys linear, display indices stepped.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/ArmatureData.h"

namespace assetkit {

struct BonePose {
    std::string name;
    // World transform in y-up points: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    double opacity = 1; // 0..1
    std::string frame;  // empty: nothing drawn
    double pivotX = 0.5, pivotY = 0.5;
    double z = 0;
    int order = 0;
};

struct ArmatureAnimInfo {
    std::string name;
    double duration = 0;
};

class ArmaturePose {
public:
    // Reads every armature of one file; false when the file does not parse.
    bool load(const std::string& path);
    std::vector<std::string> armatureNames() const;
    std::vector<ArmatureAnimInfo> animations(const std::string& armature) const;
    // Bones in draw order (z, then file order) for animation `anim` (-1: rest) at time t.
    std::vector<BonePose> pose(const std::string& armature, int anim, double t) const;

private:
    std::vector<std::shared_ptr<eng::ArmatureData>> m_armatures;
    const eng::ArmatureData* find(const std::string& armature) const;
};

} // namespace assetkit
