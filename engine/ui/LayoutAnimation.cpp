/*
 * Turns one JSON animation into key lists per widget and property, timed in seconds, and reads
 * values back from such lists. Parsing gathers the keys of a track, sorts each list and then
 * settles the duration. The sort matters because sampling finds its place by binary search.
 */
#include "engine/ui/LayoutAnimation.h"

#include "engine/base/Log.h"
#include "engine/json/JsonValue.h"

#include <algorithm>
#include <cmath>

namespace eng::ui {

namespace {

// "frame" wins over "t" and is converted to seconds: frame 30 becomes 0.5.
float keyTime(const JsonValue& key) {
    if (key.hasMember("frame")) return key.getFloat("frame") / LayoutAnimation::kFramesPerSecond;
    return key.getFloat("t");
}

} // namespace

bool LayoutAnimation::parse(const JsonValue& json, const std::string& source, LayoutAnimation& out) {
    // The output is reset before any check, so after a false result it holds no earlier animation,
    // only what was read so far.
    out = LayoutAnimation();
    out.m_name = json.getString("name");
    if (out.m_name.empty()) {
        LogError("layout '%s': an animation without a name is skipped", source.c_str());
        return false;
    }
    out.m_loop = json.getBool("loop");
    float lastKey = 0;
    JsonValue tracks = json.member("tracks");
    for (size_t i = 0; i < tracks.childCount(); ++i) {
        AnimTrack track;
        track.widgetName = tracks.childName(i);
        JsonValue keys = tracks.childAt(i);
        for (size_t k = 0; k < keys.childCount(); ++k) {
            JsonValue key = keys.childAt(k);
            if (!key.isObject()) continue;
            // Negative times become 0, and so does NaN, because std::max keeps its first argument
            // when the comparison fails. Positive infinity is dropped by the next check.
            float t = std::max(0.0f, keyTime(key));
            if (!std::isfinite(t)) continue;
            lastKey = std::max(lastKey, t);
            auto put = [&](AnimProperty p, float v) { track.keys[static_cast<int>(p)].push_back({t, v}); };
            if (key.hasMember("x")) put(AnimProperty::X, key.getFloat("x"));
            if (key.hasMember("y")) put(AnimProperty::Y, key.getFloat("y"));
            if (key.hasMember("scale")) {
                put(AnimProperty::ScaleX, key.getFloat("scale"));
                put(AnimProperty::ScaleY, key.getFloat("scale"));
            }
            if (key.hasMember("scaleX")) put(AnimProperty::ScaleX, key.getFloat("scaleX"));
            if (key.hasMember("scaleY")) put(AnimProperty::ScaleY, key.getFloat("scaleY"));
            if (key.hasMember("rotation")) put(AnimProperty::Rotation, key.getFloat("rotation"));
            if (key.hasMember("opacity"))
                put(AnimProperty::Opacity, std::clamp(key.getFloat("opacity"), 0.0f, 255.0f));
            if (key.hasMember("visible")) put(AnimProperty::Visible, key.getBool("visible") ? 1.0f : 0.0f);
        }
        // Two keys at one time make a jump: with values 0 and then 5 at 1 s, sampling runs towards
        // 0 before that moment and continues from 5.
        for (auto& list : track.keys) {
            // Authors list keys in order; a stable sort keeps equal times in file order.
            std::stable_sort(list.begin(), list.end(),
                             [](const AnimKey& a, const AnimKey& b) { return a.time < b.time; });
        }
        out.m_tracks.push_back(std::move(track));
    }
    // An explicit length wins over the last key's time, so it can cut keys off or hold the final
    // values longer. 90 frames give 1.5 s.
    if (json.hasMember("durationFrames"))
        out.m_duration = json.getFloat("durationFrames") / kFramesPerSecond;
    else if (json.hasMember("duration"))
        out.m_duration = json.getFloat("duration");
    else
        out.m_duration = lastKey;
    if (!std::isfinite(out.m_duration) || out.m_duration < 0) out.m_duration = 0;
    if (out.m_loop && out.m_duration <= 0) {
        LogError("layout '%s': looping animation '%s' has no length and is skipped", source.c_str(),
                 out.m_name.c_str());
        return false;
    }
    return true;
}

float LayoutAnimation::sample(const std::vector<AnimKey>& keys, float t, bool stepped) {
    // With both ends handled here, a finite t lies strictly inside the list, so the search below
    // always has a key on either side.
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // First key later than t.
    auto hi =
        std::upper_bound(keys.begin(), keys.end(), t, [](float v, const AnimKey& k) { return v < k.time; });
    auto lo = hi - 1;
    // Stepped values hold the earlier key until the later one is reached.
    if (stepped) return lo->value;
    float span = hi->time - lo->time;
    if (span <= 0) return hi->value;
    // Keys of 10 at 0 s and 20 at 2 s, sampled at 0.5 s, give f = 0.25 and the value 12.5.
    float f = (t - lo->time) / span;
    return lo->value + (hi->value - lo->value) * f;
}

} // namespace eng::ui
