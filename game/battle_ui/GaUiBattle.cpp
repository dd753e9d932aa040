/*
 * Passes each battle call on to the piece that handles it: the HUD from PeekGameUi, the results
 * and revive panels through that HUD, and the tutorial layer from FindGaUiTeach. The piece is
 * looked up afresh on every call, so no pointer is kept from one battle to the next.
 */
#include "battle_ui/GaUiBattle.h"

#include "battle_ui/GaUiFuHuo.h"
#include "battle_ui/GaUiJieSuan.h"
#include "battle_ui/GaUiTeach.h"
#include "battle_ui/GameUi.h"

CGaUiBattle* GetGaUiBattle() {
    // Built on the first call and kept until the program ends, so the installed pointer stays
    // valid across battles.
    static CGaUiBattle s_ui;
    return &s_ui;
}

void InstallGaUiBattle() {
    if (!GetBattleUi()) SetBattleUi(GetGaUiBattle());
}

void CGaUiBattle::SetBuffTime(float percent, int slot) {
    if (CGameUi* hud = PeekGameUi()) hud->SetBuffTime(percent, static_cast<char>(slot));
}

void CGaUiBattle::SetHpPro(float percent) {
    if (CGameUi* hud = PeekGameUi()) hud->SetHpPro(percent);
}

void CGaUiBattle::ShowArm(int kind) {
    if (CGameUi* hud = PeekGameUi()) hud->ShowArm(kind);
}

void CGaUiBattle::AddScore(int value) {
    if (CGameUi* hud = PeekGameUi()) hud->AddScore(value);
}

void CGaUiBattle::SetPauseGame() {
    if (CGameUi* hud = PeekGameUi()) hud->SetPauseGame();
}

void CGaUiBattle::OpenJieSuan(bool win) {
    if (CGameUi* hud = PeekGameUi()) hud->GetJieSuan()->OpenOn(win);
}

void CGaUiBattle::OpenFuHuo() {
    if (CGameUi* hud = PeekGameUi()) hud->GetFuHuo()->OpenOn();
}

int CGaUiBattle::GetRunningPanels(eng::Node** out, int capacity) {
    CGameUi* hud = PeekGameUi();
    // The caller gets both panels or none: with room for one, nothing is written and 0 comes back.
    if (!hud || capacity < 2) return 0;
    out[0] = hud->GetJieSuan();
    out[1] = hud->GetFuHuo();
    return 2;
}

bool CGaUiBattle::IsTeach(char step) {
    CGaUiTeach* teach = FindGaUiTeach();
    return teach && teach->IsTeach(step);
}

void CGaUiBattle::SetNowArrow(eng::Vec2 point) {
    if (CGaUiTeach* teach = FindGaUiTeach()) teach->SetNowArrow(point);
}

void CGaUiBattle::StartOther(char tip) {
    if (CGaUiTeach* teach = FindGaUiTeach()) teach->StartOther(tip);
}

char CGaUiBattle::GetTeachStep() {
    CGaUiTeach* teach = FindGaUiTeach();
    // Without a tutorial layer the step reads as 0.
    return teach ? teach->GetNowStep() : 0;
}
