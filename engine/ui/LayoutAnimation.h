#pragma once
// One named animation of a layout: keyframes of widget properties by widget name.
// Pure data plus sampling; playing it on widgets is ActionManagerEx's job.

#include <array>
#include <string>
#include <vector>

namespace eng {
class JsonValue;
}

namespace eng::ui {

enum class AnimProperty { X, Y, ScaleX, ScaleY, Rotation, Opacity, Visible };
constexpr int kAnimPropertyCount = 7;

struct AnimKey {
    float time = 0; // seconds
    float value = 0;
};

struct AnimTrack {
    std::string widgetName;
    // Keys per property, sorted by time; an empty list leaves the property alone.
    std::array<std::vector<AnimKey>, kAnimPropertyCount> keys;
};

class LayoutAnimation {
public:
    static constexpr float kFramesPerSecond = 60.0f;

    // Reads one entry of a layout's "animations"; false (logged, naming `source`)
    // when it has no name or a looping animation has no length.
    static bool parse(const JsonValue& json, const std::string& source, LayoutAnimation& out);

    const std::string& name() const { return m_name; }
    bool loops() const { return m_loop; }
    float duration() const { return m_duration; }
    const std::vector<AnimTrack>& tracks() const { return m_tracks; }

    // Value of a key list at time t: linear between keys (visibility steps at the
    // later key), the first key before it, the last after it. The list must not be empty.
    static float sample(const std::vector<AnimKey>& keys, float t, bool stepped);

    // For building animations in code.
    void setName(std::string n) { m_name = std::move(n); }
    void setLoop(bool loop) { m_loop = loop; }
    void setDuration(float d) { m_duration = d; }
    void addTrack(AnimTrack track) { m_tracks.push_back(std::move(track)); }

private:
    std::string m_name;
    bool m_loop = false;
    float m_duration = 0;
    std::vector<AnimTrack> m_tracks;
};

} // namespace eng::ui
