#pragma once
// A turret on an enemy or a boss, driven by one enemy-bullet row: volleys of
// parallel lines or fans (aimed at the hero or at a fixed angle), a sniper with
// its red aiming line, or a laser that glows, then drops a beam straight down.

#include "data/DataTypes.h"
#include "engine/base/Trig.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Sprite.h"

#include <cmath>

namespace eng {
class SpriteBatchNode;
}
class CEnemyNode;

class CEnemyTurret : public eng::Sprite {
public:
    enum Kind { kFixed = 0, kAimed = 1, kSniper = 2, kLaser = 3 };
    static constexpr int kRedLines = 25;
    static constexpr float kRedLineStep = 37.0f;

    // Creates and starts a turret (not yet added to a parent). volleyInterval > 0
    // replaces the row's BigInterval.
    static CEnemyTurret* EnemyTurret(const MonTurret& record, float volleyInterval);

    void InitAttribute(float volleyInterval);
    void UpdataStartSend(float dt);
    void UpdataAttack(float dt);
    void update(float dt) override; // UpdataRot for aimed turrets
    void UpdataJujiAim(float dt);
    void UpdataJujiSend(float dt);
    void UpdataLaserAim(float dt);
    void UpdataLaserSend(float dt);
    void UpdataLaserEnd(float dt);

    void SendLine(eng::Vec2 muzzle, float direction);
    void SendScatter(eng::Vec2 muzzle, float direction);
    void SetLineOne(eng::Vec2 spawn, float direction);
    // How a volley's lines leave the muzzle point m facing d (radians): parallel lines
    // (SendLine) or a fan (SendScatter), line(spawn, direction) for each in firing order.
    // The autoplayer foresees volleys through the same layout.
    template <class Fn>
    static void LayParallel(const MonTurret& record, eng::Vec2 m, float d, Fn&& line);
    template <class Fn>
    static void LayFan(const MonTurret& record, eng::Vec2 m, float d, Fn&& line);

    bool IsLaserImpat(eng::Vec2 point, float radius) const;
    void SetLaserAtt() { m_bLaser = false; }
    bool IsLaserActive() const { return m_bLaser; }
    int GetDamage() const { return m_Record.Bullet.damage; }

    const MonTurret& GetRecord() const { return m_Record; }
    int GetKind() const;
    float GetVolleyInterval() const { return m_fInterval; }
    float GetMuzzle() const { return m_fMuzzle; }
    float GetAttackTime() const { return m_fAttackTime; }
    float GetAimAngle() const { return m_fAimAngle; }
    float GetAngleOffset() const { return m_fAngleOffset; }
    // The turn step the next rotating volley takes (0..LineAngTimes).
    int GetAngleStep() const { return m_nAngleStep; }
    eng::SpriteBatchNode* GetAimLine() const { return m_pAimLine; }
    eng::Sprite* GetGlow() const { return m_pGlow; }
    eng::Sprite* GetBeam() const { return m_pBeam; }

private:
    CEnemyTurret() = default;
    // Direction from the turret to the hero; straight down without a hero.
    float AimAtHero() const;
    CEnemyNode* Owner() const;
    void OwnerAttack();

    MonTurret m_Record{};
    float m_fInterval = 0.0f;
    float m_fMuzzle = 0.0f;
    float m_fAttackTime = 0.0f;
    float m_fAngleOffset = 0.0f;
    int m_nAngleStep = 0;
    bool m_bLaser = false;
    float m_fAimAngle = 0.0f;
    eng::SpriteBatchNode* m_pAimLine = nullptr;
    eng::Sprite* m_pGlow = nullptr;
    eng::Sprite* m_pBeam = nullptr;
};

template <class Fn>
void CEnemyTurret::LayParallel(const MonTurret& record, eng::Vec2 m, float d, Fn&& line) {
    constexpr float kQuarterTurn = 3.1415927f / 2;
    const float s = record.AngleChange;
    float half = 0.0f;
    if (record.LineOffset != 0.0f)
        half = s * 0.5f;
    else
        line(m, d);
    eng::Vec2 right(eng::Sin(d + kQuarterTurn), eng::Cos(d + kQuarterTurn));
    eng::Vec2 left(eng::Sin(d - kQuarterTurn), eng::Cos(d - kQuarterTurn));
    for (int i = 0; i < record.LineHalf; ++i) {
        float k = s * static_cast<float>(i + 1) - half;
        line(m + right * k, d);
        line(m + left * k, d);
    }
}

template <class Fn>
void CEnemyTurret::LayFan(const MonTurret& record, eng::Vec2 m, float d, Fn&& line) {
    const float s = record.AngleChange;
    float half = 0.0f;
    if (record.LineOffset != 0.0f)
        half = s * 0.5f;
    else
        line(m, d);
    for (int i = 1; i <= record.LineHalf; ++i) {
        float k = static_cast<float>(i) * s - half;
        line(m, d + k);
        line(m, d - k);
    }
}
