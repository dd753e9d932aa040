#pragma once
// Reading armature files (docs/formats/armature.md) and sampling their curves:
// part of the engine core, so the asset tools read and pose armatures exactly as
// the game does.

#include "engine/anim/ArmatureData.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {

// Every armature of an ExportJson text (source names it in messages); false
// (logged) when the text holds none that can be read.
bool ReadArmatures(const std::string& json, const std::string& source,
                   std::vector<std::shared_ptr<ArmatureData>>& out);

// Value of a curve at time t: the first key before it, the last key after it,
// linear between. False for an empty curve.
bool SampleArmatureCurve(const ArmatureCurve& c, float t, float& out);
// The display index in force at time t (stepped). False when there are no keys.
bool SampleArmatureSteps(const std::vector<std::pair<float, int>>& c, float t, int& out);

} // namespace eng
