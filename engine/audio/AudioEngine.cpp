/*
 * Routes music and effect calls to one backend, either the device mixer or a silent recorder. The
 * backend opens lazily: the first call that needs it runs init with the last mode, and shutdown
 * only drops it until then. Device playback gets resolved paths, while the recorder gets the names
 * as asked.
 */
#include "engine/audio/AudioEngine.h"

#include "engine/audio/MixerAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/render/AssetPath.h"

#include <algorithm>

namespace eng {

AudioEngine& AudioEngine::instance() {
    static AudioEngine engine;
    return engine;
}

bool AudioEngine::init(Mode mode) {
    shutdown();
    m_mode = mode;
    if (mode == Mode::Device) {
        std::string error;
        if (auto mixer = MixerAudioBackend::open(error)) {
            m_backend = std::move(mixer);
            // A new mixer knows nothing of earlier settings, so the volumes kept here are applied
            // again.
            m_backend->setMusicVolume(m_musicVolume);
            m_backend->setEffectsVolume(m_effectsVolume);
            return true;
        }
        // Every scene change opens the engine again: said once, not once a scene.
        if (!m_toldNoDevice) LogWarning("no audio device (%s): running without sound", error.c_str());
        m_toldNoDevice = true;
    }
    auto silent = std::make_unique<SilentAudioBackend>();
    // A plain pointer to the object m_backend owns, taken before ownership moves; non-null exactly
    // while the recorder is the backend.
    m_silent = silent.get();
    m_backend = std::move(silent);
    return false;
}

// Mode and volumes stay for the next opening. After a fallback the mode is still Device, so the
// device is tried again.
void AudioEngine::shutdown() {
    m_backend.reset();
    m_silent = nullptr;
    m_music.clear();
    m_nextEffectId = 1;
}

AudioBackend& AudioEngine::backend() {
    // Ended engines come back the way they were last opened, so a silent run
    // stays silent across scene changes.
    if (!m_backend) init(m_mode);
    return *m_backend;
}

bool AudioEngine::isSilent() {
    // Opens the backend if needed, which sets m_silent; callers may use m_silent directly once
    // this returns true.
    backend();
    return m_silent != nullptr;
}

SilentAudioBackend* AudioEngine::recorder() {
    backend();
    return m_silent;
}

std::string AudioEngine::pathFor(const std::string& name) {
    std::string path = ResolveAssetPath(name);
    if (!path.empty()) return path;
    // The insert succeeds only the first time a name is seen, so a missing sound played every
    // frame logs once.
    if (m_reportedMissing.insert(name).second) LogError("sound not found: '%s'", name.c_str());
    // The recorder still notes the call under the asked name.
    return name;
}

void AudioEngine::preloadBackgroundMusic(const std::string& name) {
    if (isSilent())
        m_silent->preloadMusic(name);
    else
        backend().preloadMusic(pathFor(name));
}

void AudioEngine::playBackgroundMusic(const std::string& name, bool loop) {
    // Remembered even if playback fails, so a later stop with releaseData knows what to unload.
    m_music = name;
    if (isSilent()) {
        m_silent->playMusic(name, loop);
        return;
    }
    backend().playMusic(pathFor(name), loop);
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
    backend().stopMusic();
    // Unloading is for music that is not playing, hence after the stop. The key must match the one
    // used to play: the bare name for the recorder, the path for the mixer.
    if (releaseData && !m_music.empty()) backend().unloadMusic(isSilent() ? m_music : pathFor(m_music));
}

void AudioEngine::pauseBackgroundMusic() {
    backend().pauseMusic();
}
void AudioEngine::resumeBackgroundMusic() {
    backend().resumeMusic();
}
bool AudioEngine::isBackgroundMusicPlaying() {
    return backend().isMusicPlaying();
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    m_musicVolume = std::clamp(volume, 0.0f, 1.0f);
    backend().setMusicVolume(m_musicVolume);
}

void AudioEngine::preloadEffect(const std::string& name) {
    if (isSilent())
        m_silent->preloadEffect(name);
    else
        backend().preloadEffect(pathFor(name));
}

int AudioEngine::playEffect(const std::string& name, bool loop) {
    int id = m_nextEffectId++;
    if (m_nextEffectId <= 0) m_nextEffectId = 1;
    bool ok =
        isSilent() ? m_silent->playEffect(id, name, loop) : backend().playEffect(id, pathFor(name), loop);
    // A failed start still uses up its id: if the first effect fails it returns 0, and the next
    // gets 2.
    return ok ? id : 0;
}

void AudioEngine::stopEffect(int id) {
    // Ignores the 0 that a failed playEffect returns, without opening a backend for it.
    if (id > 0) backend().stopEffect(id);
}

void AudioEngine::unloadEffect(const std::string& name) {
    if (isSilent())
        m_silent->unloadEffect(name);
    else
        backend().unloadEffect(pathFor(name));
}

void AudioEngine::stopAllEffects() {
    backend().stopAllEffects();
}
void AudioEngine::pauseAllEffects() {
    backend().pauseAllEffects();
}
void AudioEngine::resumeAllEffects() {
    backend().resumeAllEffects();
}

void AudioEngine::setEffectsVolume(float volume) {
    // The clamped value is stored, so 1.5 reads back as 1. It is stored before backend() runs, as
    // that may open a mixer which takes its volume from this field.
    m_effectsVolume = std::clamp(volume, 0.0f, 1.0f);
    backend().setEffectsVolume(m_effectsVolume);
}

} // namespace eng
