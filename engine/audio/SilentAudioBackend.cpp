/*
 * Stands in for a device by appending calls to a bounded log and keeping just enough state to
 * answer queries. The playback calls go through record(), then update the music flags or the set
 * of looping ids where they affect them. No file is opened, so preloads and plays report success
 * for any name.
 */
#include "engine/audio/SilentAudioBackend.h"

namespace eng {

void SilentAudioBackend::record(const char* op, const std::string& name, bool loop, int id, float value) {
    AudioCall c;
    c.op = op;
    c.name = name;
    c.loop = loop;
    c.id = id;
    c.value = value;
    // Dropping the oldest first holds the log at kMaxCalls: call 4097 pushes out the first.
    if (m_calls.size() >= kMaxCalls) m_calls.pop_front();
    m_calls.push_back(std::move(c));
}

int SilentAudioBackend::countOf(const std::string& op) const {
    int n = 0;
    // Counts only what the log still holds; each true comparison adds 1.
    for (const AudioCall& c : m_calls)
        n += c.op == op;
    return n;
}

bool SilentAudioBackend::preloadMusic(const std::string& path) {
    record("preloadMusic", path);
    return true;
}

bool SilentAudioBackend::playMusic(const std::string& path, bool loop) {
    record("playMusic", path, loop);
    m_music = path;
    m_musicPlaying = true;
    m_musicPaused = false;
    return true;
}

void SilentAudioBackend::stopMusic() {
    record("stopMusic", m_music);
    // m_music is left alone, so currentMusic() still names the last track after a stop.
    m_musicPlaying = false;
    m_musicPaused = false;
}

void SilentAudioBackend::pauseMusic() {
    record("pauseMusic", m_music);
    if (m_musicPlaying) m_musicPaused = true;
}

void SilentAudioBackend::resumeMusic() {
    record("resumeMusic", m_music);
    m_musicPaused = false;
}

void SilentAudioBackend::setMusicVolume(float volume) {
    record("setMusicVolume", "", false, 0, volume);
}

void SilentAudioBackend::unloadMusic(const std::string& path) {
    record("unloadMusic", path);
}

bool SilentAudioBackend::preloadEffect(const std::string& path) {
    record("preloadEffect", path);
    return true;
}

bool SilentAudioBackend::playEffect(int id, const std::string& path, bool loop) {
    record("playEffect", path, loop, id);
    if (loop) m_looping.insert(id);
    return true;
}

void SilentAudioBackend::stopEffect(int id) {
    record("stopEffect", "", false, id);
    // Erasing an id that is not looping does nothing, so one-shot ids may come here too.
    m_looping.erase(id);
}

void SilentAudioBackend::stopAllEffects() {
    record("stopAllEffects");
    m_looping.clear();
}

void SilentAudioBackend::pauseAllEffects() {
    record("pauseAllEffects");
}
void SilentAudioBackend::resumeAllEffects() {
    record("resumeAllEffects");
}
void SilentAudioBackend::unloadEffect(const std::string& path) {
    record("unloadEffect", path);
}
void SilentAudioBackend::setEffectsVolume(float volume) {
    record("setEffectsVolume", "", false, 0, volume);
}

} // namespace eng
