#pragma once
// Plays through SDL_mixer: one music stream, effects on mixing channels.

#include "engine/audio/AudioBackend.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace eng {

class MixerAudioBackend : public AudioBackend {
public:
    // Opens the device; nullptr (with the reason in `error`) when there is none.
    static std::unique_ptr<MixerAudioBackend> open(std::string& error);
    // Whether any sound output can exist: SDL_AUDIODRIVER set, a PulseAudio or
    // PipeWire socket in the runtime folder, or an ALSA playback device.
    static bool soundOutputPresent(const std::string& runtimeDir, const std::string& devDir);
    ~MixerAudioBackend() override;

    bool preloadMusic(const std::string& path) override;
    bool playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override;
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

private:
    MixerAudioBackend() = default;
    Mix_Music* music(const std::string& path);
    Mix_Chunk* chunk(const std::string& path);

    std::map<std::string, Mix_Music*> m_music;
    std::map<std::string, Mix_Chunk*> m_chunks;
    Mix_Music* m_current = nullptr;
    std::vector<int> m_channelOwner; // effect id last started on each channel
    int m_effectsVolume = 128;
};

} // namespace eng
