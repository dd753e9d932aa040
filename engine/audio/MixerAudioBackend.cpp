/*
 * Plays one music stream and overlapping effects through SDL_mixer. open() checks for an output,
 * starts SDL audio and the mixer, and only then builds the object, so the destructor has a
 * complete setup to take down. Music and effects are loaded on first use and cached by path until
 * unloaded; preloading and playing share that lookup. m_channelOwner ties mixing channels to the
 * caller's effect ids, which is how stopEffect finds what to halt.
 */
#include "engine/audio/MixerAudioBackend.h"

#include "engine/base/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace eng {

namespace {
constexpr int kChannels = 32;
// Clamps to 0..1, then rounds to the nearest step: 0.3 gives 38.4 + 0.5, cut to 38, and 1.0 or
// more gives MIX_MAX_VOLUME (128).
int toMixVolume(float v) {
    return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}
} // namespace

bool MixerAudioBackend::soundOutputPresent(const std::string& runtimeDir, const std::string& devDir) {
    // A chosen driver is tried as asked.
    if (const char* d = std::getenv("SDL_AUDIODRIVER"); d && *d) return true;
    // With an error code passed in, a missing folder gives false or an empty listing here instead
    // of an exception.
    std::error_code ec;
    // A sound server's socket, or an ALSA playback device.
    if (!runtimeDir.empty() && (std::filesystem::exists(runtimeDir + "/pulse/native", ec) ||
                                std::filesystem::exists(runtimeDir + "/pipewire-0", ec)))
        return true;
    for (const auto& e : std::filesystem::directory_iterator(devDir, ec)) {
        const std::string name = e.path().filename().string();
        // ALSA names playback devices like pcmC0D0p and capture devices like pcmC0D0c, so the last
        // letter decides. back() is reached only after the prefix matched, so the name is not
        // empty.
        if (name.rfind("pcmC", 0) == 0 && name.back() == 'p') return true;
    }
    return false;
}

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::open(std::string& error) {
    // Without any output the sound libraries print pages of their own errors
    // before failing; the caller's one line says it better.
#ifndef __EMSCRIPTEN__
    // (The browser has neither: its Web Audio is always there.)
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!soundOutputPresent(runtime ? runtime : "", "/dev/snd")) {
        error = "no sound card or sound server found";
        return nullptr;
    }
#endif
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        error = Mix_GetError();
        // No object exists yet, so no destructor will run; the earlier steps are undone here.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<MixerAudioBackend> b(new MixerAudioBackend());
    int n = Mix_AllocateChannels(kChannels);
    // One slot for each channel actually granted; 0 means no effect to stop there.
    b->m_channelOwner.assign(std::max(n, 0), 0);
    return b;
}

MixerAudioBackend::~MixerAudioBackend() {
    // Playback stops before its data is freed, and the data is freed while the mixer is still
    // open.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [p, c] : m_chunks)
        Mix_FreeChunk(c);
    for (auto& [p, m] : m_music)
        Mix_FreeMusic(m);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Music* MixerAudioBackend::music(const std::string& path) {
    auto it = m_music.find(path);
    if (it != m_music.end()) return it->second;
    Mix_Music* m = Mix_LoadMUS(path.c_str());
    // A failed load is not cached, so the next call for this path tries the file again.
    if (!m) {
        LogError("cannot load music '%s': %s", path.c_str(), Mix_GetError());
        return nullptr;
    }
    m_music[path] = m;
    return m;
}

Mix_Chunk* MixerAudioBackend::chunk(const std::string& path) {
    auto it = m_chunks.find(path);
    if (it != m_chunks.end()) return it->second;
    Mix_Chunk* c = Mix_LoadWAV(path.c_str());
    if (!c) {
        LogError("cannot load sound '%s': %s", path.c_str(), Mix_GetError());
        return nullptr;
    }
    m_chunks[path] = c;
    return c;
}

bool MixerAudioBackend::preloadMusic(const std::string& path) {
    return music(path) != nullptr;
}

bool MixerAudioBackend::playMusic(const std::string& path, bool loop) {
    Mix_Music* m = music(path);
    if (!m) return false;
    m_current = m;
    // Here 1 means play once; Mix_PlayChannel counts extra repeats instead, so there once is 0. In
    // both, -1 loops without end.
    if (Mix_PlayMusic(m, loop ? -1 : 1) != 0) {
        LogError("cannot play music '%s': %s", path.c_str(), Mix_GetError());
        return false;
    }
    return true;
}

void MixerAudioBackend::stopMusic() {
    Mix_HaltMusic();
    m_current = nullptr;
}
void MixerAudioBackend::pauseMusic() {
    Mix_PauseMusic();
}
void MixerAudioBackend::resumeMusic() {
    Mix_ResumeMusic();
}
bool MixerAudioBackend::isMusicPlaying() const {
    return Mix_PlayingMusic() && !Mix_PausedMusic();
}
void MixerAudioBackend::setMusicVolume(float volume) {
    Mix_VolumeMusic(toMixVolume(volume));
}

void MixerAudioBackend::unloadMusic(const std::string& path) {
    auto it = m_music.find(path);
    if (it == m_music.end()) return;
    // stopMusic also clears m_current, so it is not left pointing at the freed music.
    if (it->second == m_current) stopMusic();
    Mix_FreeMusic(it->second);
    m_music.erase(it);
}

bool MixerAudioBackend::preloadEffect(const std::string& path) {
    return chunk(path) != nullptr;
}

bool MixerAudioBackend::playEffect(int id, const std::string& path, bool loop) {
    Mix_Chunk* c = chunk(path);
    if (!c) return false;
    int ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (ch < 0) return false; // every channel busy: the effect is dropped, as on the phone
    Mix_Volume(ch, m_effectsVolume);
    if (ch < static_cast<int>(m_channelOwner.size())) m_channelOwner[ch] = id;
    return true;
}

// The same id can sit on several channels, so the scan does not stop at the first match. A slot
// keeps its id after its sound ends by itself; halting that idle channel does nothing.
void MixerAudioBackend::stopEffect(int id) {
    for (size_t ch = 0; ch < m_channelOwner.size(); ++ch) {
        if (m_channelOwner[ch] == id) {
            Mix_HaltChannel(static_cast<int>(ch));
            m_channelOwner[ch] = 0;
        }
    }
}

void MixerAudioBackend::stopAllEffects() {
    Mix_HaltChannel(-1);
    std::fill(m_channelOwner.begin(), m_channelOwner.end(), 0);
}
void MixerAudioBackend::pauseAllEffects() {
    Mix_Pause(-1);
}
void MixerAudioBackend::resumeAllEffects() {
    Mix_Resume(-1);
}

void MixerAudioBackend::unloadEffect(const std::string& path) {
    auto it = m_chunks.find(path);
    if (it == m_chunks.end()) return;
    // A chunk must not be freed while a channel still plays it.
    for (size_t ch = 0; ch < m_channelOwner.size(); ++ch)
        if (Mix_GetChunk(static_cast<int>(ch)) == it->second) Mix_HaltChannel(static_cast<int>(ch));
    Mix_FreeChunk(it->second);
    m_chunks.erase(it);
}

void MixerAudioBackend::setEffectsVolume(float volume) {
    // Kept as well as applied, because playEffect sets it again on the channel it is given.
    m_effectsVolume = toMixVolume(volume);
    Mix_Volume(-1, m_effectsVolume);
}

} // namespace eng
