#pragma once
// No device: nothing sounds, every call is kept (tests check what would play).

#include "engine/audio/AudioBackend.h"

#include <deque>
#include <set>
#include <string>

namespace eng {

struct AudioCall {
    std::string op;   // "preloadMusic", "playMusic", "stopMusic", "playEffect", ...
    std::string name; // file, when the call names one
    bool loop = false;
    int id = 0;      // effect id, when the call has one
    float value = 0; // volume, when the call sets one
};

class SilentAudioBackend : public AudioBackend {
public:
    static constexpr size_t kMaxCalls = 4096; // oldest dropped beyond this

    bool preloadMusic(const std::string& path) override;
    bool playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override { return m_musicPlaying && !m_musicPaused; }
    void setMusicVolume(float volume) override;
    void unloadMusic(const std::string& path) override;

    bool preloadEffect(const std::string& path) override;
    bool playEffect(int id, const std::string& path, bool loop) override;
    void stopEffect(int id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void unloadEffect(const std::string& path) override;
    void setEffectsVolume(float volume) override;

    const std::deque<AudioCall>& calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }
    // Calls with this op, in order.
    int countOf(const std::string& op) const;
    const std::string& currentMusic() const { return m_music; }
    // Ids of the looping effects that have not been stopped (one-shots end at once here).
    const std::set<int>& loopingEffects() const { return m_looping; }

private:
    void record(const char* op, const std::string& name = std::string(), bool loop = false, int id = 0,
                float value = 0);
    std::deque<AudioCall> m_calls;
    std::string m_music;
    bool m_musicPlaying = false;
    bool m_musicPaused = false;
    std::set<int> m_looping;
};

} // namespace eng
