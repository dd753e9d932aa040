/*
 * Holds the two sound switches and plays the menu track and clicks through the audio engine that
 * the battle's voice layer also uses. The singleton is created on first use; destroying it shuts
 * that engine down.
 */
#include "audio/VoiceControl.h"

#include "engine/audio/AudioEngine.h"

// CGameVoice reads and writes these flags too, so a choice made in the menus carries into battle.
char g_bgMusic[2] = {1, 1};

namespace {
CVoiceControl* s_pVoiceControl = nullptr;
constexpr const char* kMenuMusic = "Sound/background1.mp3";
constexpr const char* kClick = "Sound/anniu.mp3";
constexpr const char* kBuy = "Sound/buy.mp3";
} // namespace

CVoiceControl* GetVoiceControl() {
    if (!s_pVoiceControl) s_pVoiceControl = new CVoiceControl();
    return s_pVoiceControl;
}

void ClearVoiceControl() {
    // Deleting a null holder does nothing, so calling this twice in a row is harmless.
    delete s_pVoiceControl; // the destructor clears the holder
}

CVoiceControl::~CVoiceControl() {
    eng::AudioEngine::instance().shutdown();
    if (s_pVoiceControl == this) s_pVoiceControl = nullptr;
}

void CVoiceControl::LoadMenu() {
    auto& audio = eng::AudioEngine::instance();
    audio.preloadBackgroundMusic(kMenuMusic);
    audio.preloadEffect(kClick);
    audio.preloadEffect(kBuy);
}

void CVoiceControl::ShowMenuBackMusic() {
    if (g_bgMusic[0]) eng::AudioEngine::instance().playBackgroundMusic(kMenuMusic, true);
}

void CVoiceControl::ShowMenuButton() {
    if (g_bgMusic[1]) eng::AudioEngine::instance().playEffect(kClick);
}

void CVoiceControl::ShowGameButton() {
    if (g_bgMusic[1]) eng::AudioEngine::instance().playEffect(kClick);
}

void CVoiceControl::SetMusicIsOpen(bool on) {
    g_bgMusic[0] = on ? 1 : 0;
    // Only the volume changes: a track that was not started while music was off does not start
    // here.
    eng::AudioEngine::instance().setBackgroundMusicVolume(on ? 1.0f : 0.0f);
}

void CVoiceControl::SetSoundIsOpen(bool on) {
    g_bgMusic[1] = on ? 1 : 0;
}

void CVoiceControl::CleatVoice() {
    eng::AudioEngine::instance().shutdown();
}
