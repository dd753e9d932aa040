/*
 * Plays the battle track and effects through the shared audio engine, obeying the switches in
 * g_bgMusic that the menu's voice control also writes. A gated sound shuts its slot in m_bGate,
 * schedules a callback and stays silent until that callback opens the slot again. Constructing the
 * layer registers it as the current one and starts the track; destroying it shuts the whole audio
 * engine down.
 */
#include "audio/GameVoice.h"

#include "audio/VoiceControl.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Random31.h"

namespace {
CGameVoice* s_pGameVoice = nullptr;

constexpr const char* kBattleMusic = "Sound/background2.mp3";
constexpr const char* kStar = "Sound/chixing.mp3";
// Preloaded with the layer and unloaded with it.
constexpr const char* kPreloaded[] = {"Sound/jiqiang.mp3", "Sound/GameBomb1.mp3", "Sound/GameBomb2.mp3",
                                      "Sound/GameBomb3.mp3"};
constexpr const char* kDeathSound[3] = {"Sound/siwang1.mp3", "Sound/siwang2.mp3", "Sound/siwang3.mp3"};
constexpr float kDeathGate[3] = {0.3f, 0.8f, 0.3f};
constexpr float kStarGate = 0.8f;

const char* ItemSoundFile(int n) {
    switch (n) {
    case 0:
    case 1:
    case 2:
    case 7:
        return "Sound/anniu.mp3";
    case 3:
        return "Sound/jiaxue.mp3";
    case 4:
        return "Sound/jiagong.mp3";
    case 5:
        return "Sound/citie.mp3";
    case 6:
        return "Sound/chongci.mp3";
    case 8:
        return "Sound/chixiaoren.mp3";
    case 9:
        return "Sound/win.mp3";
    case 10:
        return "Sound/lose.mp3";
    case 11:
        return "Sound/jinggao.mp3";
    default:
        return nullptr;
    }
}
} // namespace

// The holder takes no reference of its own. The destructor resets it, so a call after the layer
// has gone creates a new one.
CGameVoice* GetGameVoice() {
    if (!s_pGameVoice) s_pGameVoice = CGameVoice::create();
    return s_pGameVoice;
}

CGameVoice* CGameVoice::create() {
    auto* voice = new CGameVoice();
    voice->autorelease();
    return voice;
}

CGameVoice::CGameVoice() {
    // Registered here rather than in GetGameVoice, so a layer made directly through create() is
    // found by it too.
    s_pGameVoice = this;
    auto& audio = eng::AudioEngine::instance();
    for (const char* name : kPreloaded)
        audio.preloadEffect(name);
    ShowBackGround(0);
}

CGameVoice::~CGameVoice() {
    auto& audio = eng::AudioEngine::instance();
    for (const char* name : kPreloaded)
        audio.unloadEffect(name);
    audio.shutdown();
    // The test keeps a newer layer registered when an older one is destroyed after it.
    if (s_pGameVoice == this) s_pGameVoice = nullptr;
}

void CGameVoice::ShowBackGround(int index) {
    if (index == 0 && g_bgMusic[0]) eng::AudioEngine::instance().playBackgroundMusic(kBattleMusic, true);
}

void CGameVoice::ShowItemSound(int n) {
    if (!g_bgMusic[1]) return;
    if (const char* file = ItemSoundFile(n)) eng::AudioEngine::instance().playEffect(file);
}

void CGameVoice::ShowItemStar() {
    if (!g_bgMusic[1] || !m_bGate[kGateStar]) return;
    // A star arriving while the gate is shut is dropped, not queued.
    m_bGate[kGateStar] = 0;
    scheduleOnce(&CGameVoice::OpenStar, kStarGate);
    eng::AudioEngine::instance().playEffect(kStar);
}

void CGameVoice::ShowMonsterDead() {
    if (!g_bgMusic[1]) return;
    // Gives 1 to 3, the gate slots of the death sounds, since slot 0 belongs to the star. The
    // sound and delay tables start at 0, hence k - 1 below: a draw of 7 gives k = 2, which plays
    // siwang2 and shuts slot 2 for 0.8 s. The number is drawn before the gate is tested, so a
    // silent kill uses one up as well.
    int k = eng::GameRandom().next() % 3 + 1;
    if (!m_bGate[k]) return; // no fallback to another sound
    m_bGate[k] = 0;
    switch (k) {
    case 1:
        scheduleOnce(&CGameVoice::OpenDead1, kDeathGate[0]);
        break;
    case 2:
        scheduleOnce(&CGameVoice::OpenDead2, kDeathGate[1]);
        break;
    default:
        scheduleOnce(&CGameVoice::OpenDead3, kDeathGate[2]);
        break;
    }
    eng::AudioEngine::instance().playEffect(kDeathSound[k - 1]);
}

void CGameVoice::OpenStar(float) {
    m_bGate[kGateStar] = 1;
    unschedule(&CGameVoice::OpenStar);
}
void CGameVoice::OpenDead1(float) {
    m_bGate[kGateDead1] = 1;
    unschedule(&CGameVoice::OpenDead1);
}
void CGameVoice::OpenDead2(float) {
    m_bGate[kGateDead2] = 1;
    unschedule(&CGameVoice::OpenDead2);
}
void CGameVoice::OpenDead3(float) {
    m_bGate[kGateDead3] = 1;
    unschedule(&CGameVoice::OpenDead3);
}

void CGameVoice::SetMusicIsOpen(bool on) {
    g_bgMusic[0] = on ? 1 : 0;
    auto& audio = eng::AudioEngine::instance();
    if (on) {
        // The menu's switch mutes by volume, and the volume outlives the audio
        // engine's restart: a track switched on here must be heard.
        audio.setBackgroundMusicVolume(1.0f);
        audio.playBackgroundMusic(kBattleMusic, true);
    } else
        audio.stopBackgroundMusic();
}

void CGameVoice::SetSoundIsOpen(bool on) {
    g_bgMusic[1] = on ? 1 : 0;
    // Switching off also cuts effects already sounding; the flag alone would only stop new ones.
    if (!on) eng::AudioEngine::instance().stopAllEffects();
}

void CGameVoice::ShowPlayerAttack(int, bool) {}
