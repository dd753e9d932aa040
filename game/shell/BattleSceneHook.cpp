/*
 * Gives each new battle its seed. Announcing a scene asks the installed hook first; if there is
 * none or it declines, the seed is drawn at once but applied only in a later frame, by a
 * frame-start callback that then removes itself.
 */
#include "shell/BattleSceneHook.h"

#include "engine/app/Director.h"
#include "engine/base/Random31.h"
#include "shell/ZelFunc.h"

namespace {

IBattleSceneHook* s_pBattleSceneHook = nullptr;

// The plain battle's pending seeding: its seed, the frame of its scene, the hook.
uint64_t s_nPlainSeed = 0;
uint64_t s_nPlainBase = 0;
int s_nPlainHookId = 0;

void OnPlainFrameStart() {
    eng::Director* d = eng::Director::getInstance();
    // Same moment as a recorded battle: the first step after the scene's own.
    if (d->getTotalFrames() == s_nPlainBase) return;
    ReseedBattle(s_nPlainSeed);
    CancelPlainBattleSeed();
}

} // namespace

void SetBattleSceneHook(IBattleSceneHook* hook) {
    s_pBattleSceneHook = hook;
}

IBattleSceneHook* GetBattleSceneHook() {
    return s_pBattleSceneHook;
}

void AnnounceBattleScene() {
    if (s_pBattleSceneHook && s_pBattleSceneHook->OnBattleSceneCreated()) return;
    eng::Director* d = eng::Director::getInstance();
    s_nPlainSeed = DrawBattleSeed();
    s_nPlainBase = d->getTotalFrames();
    // Only one id is kept, so an earlier pending callback must go before it is overwritten.
    CancelPlainBattleSeed();
    s_nPlainHookId = d->addFrameStartHook(OnPlainFrameStart);
}

uint64_t DrawBattleSeed() {
    // Separate statements fix the order of the two draws; within one expression it would be
    // unspecified, and the seed with it.
    uint64_t hi = static_cast<uint64_t>(eng::GameRandom().next());
    uint64_t lo = static_cast<uint64_t>(eng::GameRandom().next());
    return (hi << 31) ^ lo;
}

void ReseedBattle(uint64_t seed) {
    eng::GameRandom().seed(seed);
    eng::LooksRandom().seed(CZelFunc::LooksSeed(seed));
}

void CancelPlainBattleSeed() {
    if (s_nPlainHookId) eng::Director::getInstance()->removeFrameStartHook(s_nPlainHookId);
    s_nPlainHookId = 0;
}
