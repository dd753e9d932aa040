#pragma once
// The squad: the partners in joining order (at most ten), their V formation
// behind the hero, and the whole squad's jump into and out of the sprint vehicle.
// One per battle, a child of the battle controller.

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

#include <vector>

class CNpcNode;

class CNpcControl : public eng::Layer {
public:
    static constexpr int kMaxNpc = 10;
    static constexpr float kFormationTick = 0.03f;

    static CNpcControl* NpcControl();
    ~CNpcControl() override;

    void GameStart();
    // A freed prisoner of kind joins at position (battle-layer coordinates).
    void AddNpc(int kind, eng::Vec2 position);
    void DelNpc(CNpcNode* npc);
    void AddHp(float percent);
    void SetSprint(float duration);
    void EndSprint(float duration);
    void ShowAllNpc();
    void UpdataNpcMove(float dt);

    // Formation helpers: the leader of slot i, its slot clamped on screen, its seat in
    // the vehicle, and whether a partner still has to walk to point.
    eng::Vec2 GetUpPos(int i) const;
    eng::Vec2 GetEndPos(int i, eng::Vec2 upPosition, int rows) const;
    eng::Vec2 GetCarEndPos(int i) const;
    bool IsMustMove(int i, eng::Vec2 point) const;
    eng::Vec2 GetNunNpcPos(int i) const;

    int GetNpcCount() const { return static_cast<int>(m_vecNpc.size()); }
    CNpcNode* GetNpc(int i) const;

private:
    CNpcControl() = default;
    bool init();
    static int Rows(int count) { return count / 2 + count % 2; }

    std::vector<eng::RefPtr<CNpcNode>> m_vecNpc;
    int m_nNpcCount = 0;
    eng::Vec2 m_ptColumn[kMaxNpc];
};

// The squad, created on first use.
CNpcControl* GetNpcControl();
// The squad if one exists; never creates.
CNpcControl* PeekNpcControl();
