#pragma once
// Music and sound effects. Without an audio device (or when asked to stay silent)
// the engine warns once and records the calls instead of playing them: the game
// never fails for lack of sound.

#include "engine/audio/AudioBackend.h"
#include "engine/audio/SilentAudioBackend.h"

#include <memory>
#include <set>
#include <string>

namespace eng {

class AudioEngine {
public:
    static AudioEngine& instance();

    enum class Mode { Device, Silent };
    // Opens the device (Mode::Device) or the recorder; closes what was open before.
    // Returns true when sound will be heard. After shutdown() the next call opens
    // the same mode again (Mode::Device when init was never called).
    bool init(Mode mode);
    void shutdown();
    bool isSilent();
    // The recorder when silent, else nullptr.
    SilentAudioBackend* recorder();

    void preloadBackgroundMusic(const std::string& name);
    void playBackgroundMusic(const std::string& name, bool loop = false);
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying();
    float getBackgroundMusicVolume() const { return m_musicVolume; }
    void setBackgroundMusicVolume(float volume);

    void preloadEffect(const std::string& name);
    // Id of the started effect (> 0), 0 when it could not start.
    int playEffect(const std::string& name, bool loop = false);
    void stopEffect(int id);
    void unloadEffect(const std::string& name);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    float getEffectsVolume() const { return m_effectsVolume; }
    void setEffectsVolume(float volume);

private:
    AudioEngine() = default;
    AudioBackend& backend();
    // Full path of a sound, or the name itself (logged once) when it is missing.
    std::string pathFor(const std::string& name);

    std::unique_ptr<AudioBackend> m_backend;
    Mode m_mode = Mode::Device;
    bool m_toldNoDevice = false;
    SilentAudioBackend* m_silent = nullptr;
    std::string m_music;
    float m_musicVolume = 1, m_effectsVolume = 1;
    int m_nextEffectId = 1;
    std::set<std::string> m_reportedMissing;
};

} // namespace eng
