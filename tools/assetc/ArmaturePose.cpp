/*
 * Loads the armatures of one file and turns a chosen one into a list of bone transforms at a given
 * time. load() has to come first, since the name, animation and pose queries all read the list it
 * fills; an unknown name gives an empty result. pose() samples the tracks, composes each bone with
 * its parent and puts the result in draw order.
 */
#include "tools/assetc/ArmaturePose.h"

#include "engine/anim/ArmatureReader.h"
#include "engine/base/Geometry.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace assetkit {

bool ArmaturePose::load(const std::string& path) {
    // Cleared before the open, so a file that cannot be read leaves no armatures rather than those
    // of the previous load.
    m_armatures.clear();
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    std::stringstream ss;
    ss << f.rdbuf();
    return eng::ReadArmatures(ss.str(), path, m_armatures);
}

// The first exact match wins. m_armatures owns the result, so the pointer must not be kept past
// the next load().
const eng::ArmatureData* ArmaturePose::find(const std::string& armature) const {
    for (const auto& a : m_armatures)
        if (a->name == armature) return a.get();
    return nullptr;
}

std::vector<std::string> ArmaturePose::armatureNames() const {
    std::vector<std::string> out;
    for (const auto& a : m_armatures)
        out.push_back(a->name);
    return out;
}

std::vector<ArmatureAnimInfo> ArmaturePose::animations(const std::string& armature) const {
    std::vector<ArmatureAnimInfo> out;
    if (const eng::ArmatureData* a = find(armature))
        for (const auto& an : a->animations)
            out.push_back({an.name, an.duration});
    return out;
}

std::vector<BonePose> ArmaturePose::pose(const std::string& armature, int anim, double time) const {
    std::vector<BonePose> out;
    const eng::ArmatureData* a = find(armature);
    if (!a) return out;
    // The same sampling and composition as the game's Armature.
    std::vector<const eng::ArmatureTrackData*> track(a->bones.size(), nullptr);
    // An index out of range leaves every track null, which gives the rest pose. If two tracks name
    // one bone, the later one is used.
    if (anim >= 0 && anim < static_cast<int>(a->animations.size()))
        for (const auto& tr : a->animations[anim].tracks)
            if (tr.bone >= 0 && static_cast<size_t>(tr.bone) < track.size()) track[tr.bone] = &tr;
    const float t = static_cast<float>(time);
    std::vector<eng::Affine> world(a->bones.size());
    out.resize(a->bones.size());
    for (size_t i = 0; i < a->bones.size(); ++i) {
        const eng::ArmatureBoneData& b = a->bones[i];
        float x = b.x, y = b.y, rot = b.rotation, sx = b.scaleX, sy = b.scaleY, op = b.opacity;
        int display = b.display;
        // Keys for position and rotation add to the rest value, scale multiplies it, opacity and
        // display replace it: rest x 10 with key 5 gives 15, rest scaleX 2 with key 0.5 gives 1.
        if (const eng::ArmatureTrackData* tr = track[i]) {
            float v;
            if (eng::SampleArmatureCurve(tr->x, t, v)) x += v;
            if (eng::SampleArmatureCurve(tr->y, t, v)) y += v;
            if (eng::SampleArmatureCurve(tr->rotation, t, v)) rot += v;
            if (eng::SampleArmatureCurve(tr->scaleX, t, v)) sx *= v;
            if (eng::SampleArmatureCurve(tr->scaleY, t, v)) sy *= v;
            if (eng::SampleArmatureCurve(tr->opacity, t, v)) op = std::clamp(v, 0.0f, 255.0f);
            int d;
            if (eng::SampleArmatureSteps(tr->display, t, d)) display = d;
        }
        eng::Affine local = eng::Affine::scaling(sx, sy)
                                .then(eng::Affine::rotationCW(rot))
                                .then(eng::Affine::translation(x, y));
        // Reads the parent's finished world transform, so a parent must stand before its children
        // in bones.
        world[i] = b.parent >= 0 ? local.then(world[b.parent]) : local;
        BonePose& p = out[i];
        p.name = b.name;
        p.a = world[i].a;
        p.b = world[i].b;
        p.c = world[i].c;
        p.d = world[i].d;
        p.tx = world[i].tx;
        p.ty = world[i].ty;
        p.opacity = std::clamp(op / 255.0, 0.0, 1.0);
        // An index outside displays leaves frame empty.
        if (display >= 0 && display < static_cast<int>(b.displays.size())) p.frame = b.displays[display];
        p.pivotX = b.pivot.x;
        p.pivotY = b.pivot.y;
        p.z = b.z;
        p.order = static_cast<int>(i);
    }
    // Draw order: z, then file order (the game's drawOrder).
    std::vector<BonePose> ordered;
    ordered.reserve(out.size());
    for (int i : a->drawOrder)
        ordered.push_back(out[i]);
    return ordered;
}

} // namespace assetkit
