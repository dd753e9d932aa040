#pragma once
// Battle music and sound effects, with gates that stop one sound from piling
// up when many kills or pickups land in the same moment.

#include "engine/scene/Layer.h"

class CGameVoice : public eng::Layer {
public:
    static CGameVoice* create();
    ~CGameVoice() override;

    // n: 0-2, 7 click; 3 heal; 4 attack up; 5 magnet; 6 sprint; 8 a prisoner
    // freed; 9 win; 10 lose; 11 boss warning. Anything else is silent.
    void ShowItemSound(int n);
    // A star reached the hero; at most once per 0.8 s.
    void ShowItemStar();
    // One of the three death sounds at random, each gated on its own.
    void ShowMonsterDead();
    // 0: the battle track, looped, when music is on.
    void ShowBackGround(int index);
    void SetMusicIsOpen(bool on);
    void SetSoundIsOpen(bool on);
    void ShowPlayerAttack(int index, bool on);

    bool IsGateOpen(int gate) const { return m_bGate[gate] != 0; }
    enum { kGateStar = 0, kGateDead1 = 1, kGateDead2 = 2, kGateDead3 = 3 };

private:
    CGameVoice();
    void OpenStar(float dt);
    void OpenDead1(float dt);
    void OpenDead2(float dt);
    void OpenDead3(float dt);

    char m_bGate[4] = {1, 1, 1, 1};
};

CGameVoice* GetGameVoice();
