/*
 * Turns ExportJson text into armature definitions and evaluates their animation curves at a given
 * time. Each armature is parsed bones first, because tracks are resolved to bone indices and
 * display keys are checked against the bone's picture list. A defect inside an armature costs at
 * most the bone, track or key concerned, while a missing name drops the whole armature. Keys leave
 * the parser sorted by time, which both samplers rely on.
 */
#include "engine/anim/ArmatureReader.h"

#include "engine/base/Log.h"
#include "engine/json/JsonDoc.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace eng {

namespace {

float numberOr(const JsonValue& obj, const char* key, float fallback) {
    JsonValue v = obj.member(key);
    if (!v.isNumber()) return fallback;
    float f = v.asFloat();
    return std::isfinite(f) ? f : fallback;
}

// Appends, so calls must come in time order. A key without this field adds nothing, and the curve
// runs straight across it: with x given as 0 at t=0 and 10 at t=2, a key at t=1 that sets only y
// leaves x at 5 there.
void addKey(ArmatureCurve& curve, const JsonValue& key, const char* field, float t) {
    JsonValue v = key.member(field);
    if (v.isNumber() && std::isfinite(v.asFloat())) curve.emplace_back(t, v.asFloat());
}

bool parseArmature(const JsonValue& a, const std::string& source, ArmatureData& out) {
    out.name = a.getString("name");
    if (out.name.empty()) {
        LogError("%s: an armature without a name", source.c_str());
        return false;
    }
    JsonValue size = a.member("size");
    if (size.isArray() && size.childCount() == 2)
        out.size = {std::max(0.0f, size.childAt(0).asFloat()), std::max(0.0f, size.childAt(1).asFloat())};

    JsonValue bones = a.member("bones");
    for (size_t i = 0; i < bones.childCount(); ++i) {
        JsonValue b = bones.childAt(i);
        ArmatureBoneData bd;
        bd.name = b.getString("name");
        // Refusing duplicates keeps the name map as large as the bone list, the condition under
        // which boneIndex uses the map instead of scanning.
        if (bd.name.empty() || out.boneIndex(bd.name) >= 0) {
            LogError("%s: armature '%s': bone %zu has no name or a duplicate one", source.c_str(),
                     out.name.c_str(), i);
            continue;
        }
        std::string parent = b.getString("parent");
        if (!parent.empty()) {
            // Only bones already added can be found, so a parent's index is lower than its child's
            // and no cycle can form. An unknown parent leaves -1, making the bone a root.
            bd.parent = out.boneIndex(parent);
            if (bd.parent < 0)
                LogError("%s: armature '%s': bone '%s' names parent '%s' that does not come before it",
                         source.c_str(), out.name.c_str(), bd.name.c_str(), parent.c_str());
        }
        bd.x = numberOr(b, "x", 0);
        bd.y = numberOr(b, "y", 0);
        bd.rotation = numberOr(b, "rotation", 0);
        bd.scaleX = numberOr(b, "scaleX", 1);
        bd.scaleY = numberOr(b, "scaleY", 1);
        bd.z = static_cast<int>(numberOr(b, "z", 0));
        JsonValue displays = b.member("displays");
        for (size_t d = 0; d < displays.childCount(); ++d)
            bd.displays.push_back(displays.childAt(d).asString());
        bd.display = static_cast<int>(numberOr(b, "display", 0));
        // With two displays, 5 becomes 0 and -1 stays hidden; with none, the default 0 becomes -1.
        if (bd.display >= static_cast<int>(bd.displays.size()) || bd.display < -1)
            bd.display = bd.displays.empty() ? -1 : 0;
        JsonValue pivot = b.member("pivot");
        if (pivot.isArray() && pivot.childCount() == 2)
            bd.pivot = {pivot.childAt(0).asFloat(), pivot.childAt(1).asFloat()};
        bd.opacity = std::clamp(numberOr(b, "opacity", 255), 0.0f, 255.0f);
        out.addBone(std::move(bd));
    }
    out.drawOrder.resize(out.bones.size());
    std::iota(out.drawOrder.begin(), out.drawOrder.end(), 0);
    // Only indices are sorted, since parents and tracks refer to positions in the bone list.
    // Depths 2, 0, 2 give the order 1, 0, 2.
    std::stable_sort(out.drawOrder.begin(), out.drawOrder.end(),
                     [&](int l, int r) { return out.bones[l].z < out.bones[r].z; });

    JsonValue anims = a.member("animations");
    for (size_t i = 0; i < anims.childCount(); ++i) {
        JsonValue an = anims.childAt(i);
        ArmatureAnimationData ad;
        ad.name = an.getString("name");
        ad.duration = std::max(0.0f, numberOr(an, "duration", 0));
        ad.loop = an.member("loop").isBool() ? an.getBool("loop") : true;
        JsonValue tracks = an.member("tracks");
        for (size_t t = 0; t < tracks.childCount(); ++t) {
            std::string boneName = tracks.childName(t);
            ArmatureTrackData td;
            td.bone = out.boneIndex(boneName);
            if (td.bone < 0) {
                LogError("%s: armature '%s', animation '%s': track for unknown bone '%s'", source.c_str(),
                         out.name.c_str(), ad.name.c_str(), boneName.c_str());
                continue;
            }
            JsonValue keys = tracks.childAt(t);
            std::vector<JsonValue> sorted;
            for (size_t k = 0; k < keys.childCount(); ++k)
                sorted.push_back(keys.childAt(k));
            std::stable_sort(sorted.begin(), sorted.end(), [](const JsonValue& l, const JsonValue& r) {
                return l.getFloat("t") < r.getFloat("t");
            });
            const ArmatureBoneData& bone = out.bones[td.bone];
            for (const JsonValue& key : sorted) {
                // Clamping after the sort keeps the order. With duration 2, keys at 3 and 5 both
                // land on 2, and the later one gives the value at the end.
                float time = std::clamp(numberOr(key, "t", 0), 0.0f, ad.duration);
                addKey(td.x, key, "x", time);
                addKey(td.y, key, "y", time);
                addKey(td.rotation, key, "rotation", time);
                addKey(td.scaleX, key, "scaleX", time);
                addKey(td.scaleY, key, "scaleY", time);
                addKey(td.opacity, key, "opacity", time);
                JsonValue disp = key.member("display");
                if (disp.isNumber()) {
                    int d = disp.asInt();
                    if (d < -1 || d >= static_cast<int>(bone.displays.size())) {
                        LogError("%s: armature '%s': display %d out of range for bone '%s'", source.c_str(),
                                 out.name.c_str(), d, bone.name.c_str());
                        // The key is kept as hidden; dropping it would leave the previous picture
                        // showing.
                        d = -1;
                    }
                    td.display.emplace_back(time, d);
                }
            }
            ad.tracks.push_back(std::move(td));
        }
        out.animations.push_back(std::move(ad));
    }
    return true;
}

} // namespace

bool ReadArmatures(const std::string& json, const std::string& source,
                   std::vector<std::shared_ptr<ArmatureData>>& out) {
    out.clear();
    JsonDoc doc = JsonDoc::parse(json, source);
    if (!doc.isValid()) return false;
    JsonValue list = doc.root().member("armatures");
    if (!list.isArray() || list.childCount() == 0) {
        LogError("%s: no armatures", source.c_str());
        return false;
    }
    for (size_t i = 0; i < list.childCount(); ++i) {
        auto data = std::make_shared<ArmatureData>();
        data->sourceFile = source;
        // A rejected armature is skipped and the rest are still read.
        if (parseArmature(list.childAt(i), source, *data)) out.push_back(std::move(data));
    }
    return !out.empty();
}

// On an empty curve the output is left untouched, so a caller can preset it with a default.
bool SampleArmatureCurve(const ArmatureCurve& c, float t, float& out) {
    if (c.empty()) return false;
    if (t <= c.front().first) {
        out = c.front().second;
        return true;
    }
    if (t >= c.back().first) {
        out = c.back().second;
        return true;
    }
    // Here t lies strictly between the first and last key times, so a later key exists and has one
    // before it. Keys (0, 10) and (2, 20) at t=0.5 give 10 + 10 * 0.5 / 2 = 12.5.
    auto it = std::upper_bound(c.begin(), c.end(), t, [](float v, const auto& k) { return v < k.first; });
    const auto& b = *it;
    const auto& a = *(it - 1);
    float span = b.first - a.first;
    out = span > 0 ? a.second + (b.second - a.second) * (t - a.first) / span : b.second;
    return true;
}

// Before the first key its index already applies. Among keys at the same time the last wins: (0,
// 2), (1, -1), (1, 3) give 2 at t=0.5 and 3 at t=1.
bool SampleArmatureSteps(const std::vector<std::pair<float, int>>& c, float t, int& out) {
    if (c.empty()) return false;
    out = c.front().second;
    for (const auto& k : c) {
        if (k.first > t) break;
        out = k.second;
    }
    return true;
}

} // namespace eng
