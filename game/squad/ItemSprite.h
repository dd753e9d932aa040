#pragma once
// One pickup on the field: a star worth score or a combat pickup (heal, double
// damage, magnet, sprint, shield). Jumps out of the kill, drifts with the ground,
// and once the hero comes near flies to the hero and takes effect.

#include "engine/scene/Sprite.h"

class CItemSprite final : public eng::Sprite {
public:
    static constexpr int kMoveMapTag = 99;
    static constexpr float kFlySpeed = 1500.0f;
    static constexpr float kFlyStep = 50.0f;
    static constexpr float kArriveDistance = 15.0f;

    // Creates a pickup of kind 1101..1107 at position in the pickup layer; nullptr
    // without a battle.
    static CItemSprite* ItemSprite(int kind, eng::Vec2 position);

    void InitAttribute(int kind);
    // The scatter jump out of the kill, to target; then the drift.
    void JumpTo(eng::Vec2 target, float duration, float height);
    // Drifts down with the ground at the current map speed.
    void MoveMap();
    void ChangeMoveMap();
    // The hero came within the pickup radius: start the flight, once.
    void GetItem(eng::Vec2 heroPosition);
    void SetMoveToPlayer();
    void UpdataFly(float dt);
    void UpdataOutMap(float dt);

    int GetKind() const { return m_nKind; }
    int GetValue() const { return m_nValue; }
    bool IsFly() const { return m_bFly; }
    bool IsJump() const { return m_bJump; }
    // Collected or lost: every later pass leaves it alone.
    bool IsSpent() const { return m_bSpent; }

private:
    CItemSprite() = default;
    void JumpEnd();
    void ApplyItem(eng::Vec2 heroPosition);

    int m_nKind = 0;
    int m_nPic = 0;
    int m_nValue = 0;
    bool m_bFly = false;
    bool m_bJump = false;
    bool m_bSpent = false;
    bool m_bFlyStepping = false; // UpdataFly is scheduled
    eng::Vec2 m_ptFlyStep; // the current step of the flight
    float m_fFlyTime = 0.0f;
    float m_fFlyDone = 0.0f;
};
