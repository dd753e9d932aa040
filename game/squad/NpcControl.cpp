/*
 * Keeps the partners in an ordered list whose index decides everything about a place: the leader,
 * the side and the vehicle seat. A repeating tick reads the hero's move type and either hands each
 * partner a walking target or pins it to its seat. Sprint start and end pass through here so that
 * the hero, the partners and the global g_bSprint change together. The file-level pointer tracks
 * the current squad without owning it.
 */
#include "squad/NpcControl.h"

#include "data/Globals.h"
#include "squad/NpcNode.h"
#include "squad/PlayerNode.h"

#include <algorithm>

namespace {

CNpcControl* s_pNpcControl = nullptr;

constexpr float kBody = 50.0f;
const eng::Vec2 kFormation(40.0f, 50.0f);

} // namespace

CNpcControl* GetNpcControl() {
    if (!s_pNpcControl) s_pNpcControl = CNpcControl::NpcControl();
    return s_pNpcControl;
}

CNpcControl* PeekNpcControl() {
    return s_pNpcControl;
}

CNpcControl* CNpcControl::NpcControl() {
    auto* squad = new CNpcControl();
    s_pNpcControl = squad;
    squad->init();
    squad->autorelease();
    return squad;
}

CNpcControl::~CNpcControl() {
    // A newer squad may already have taken the pointer, so only the squad it names clears it.
    if (s_pNpcControl == this) s_pNpcControl = nullptr;
}

bool CNpcControl::init() {
    m_vecNpc.reserve(kMaxNpc);
    m_nNpcCount = 0;
    // The flag is global and outlives a squad; left set, it would make new partners join hidden.
    g_bSprint = false;
    for (int i = 0; i < kMaxNpc; ++i)
        m_ptColumn[i] = GetNunNpcPos(i);
    return true;
}

// Offset from the leader, not from the hero: even slots stand 40 left, odd slots 40 right, both 50
// below.
eng::Vec2 CNpcControl::GetNunNpcPos(int i) const {
    return eng::Vec2(i % 2 == 0 ? -kFormation.x : kFormation.x, -kFormation.y);
}

CNpcNode* CNpcControl::GetNpc(int i) const {
    return i >= 0 && i < static_cast<int>(m_vecNpc.size()) ? m_vecNpc[i].get() : nullptr;
}

void CNpcControl::GameStart() {
    schedule(&CNpcControl::UpdataNpcMove, kFormationTick);
}

void CNpcControl::AddNpc(int kind, eng::Vec2 position) {
    if (static_cast<int>(m_vecNpc.size()) >= kMaxNpc) return;
    CNpcNode* npc = CNpcNode::NpcNode(kind);
    npc->setPosition(convertToNodeSpace(position));
    addChild(npc);
    m_vecNpc.emplace_back(npc);
    // One who joins in mid-sprint skips the jump and stays hidden until EndSprint or ShowAllNpc.
    if (g_bSprint) npc->setVisible(false);
    if (CPlayerNode* hero = PeekPlayerNode()) hero->ChangeMoveRect(static_cast<int>(m_vecNpc.size()));
}

// Erasing moves every later partner up one index, so those change side and leader at the next
// tick. An unknown pointer is ignored.
void CNpcControl::DelNpc(CNpcNode* npc) {
    auto it = std::find_if(m_vecNpc.begin(), m_vecNpc.end(),
                           [npc](const eng::RefPtr<CNpcNode>& p) { return p.get() == npc; });
    if (it != m_vecNpc.end()) m_vecNpc.erase(it);
}

void CNpcControl::AddHp(float percent) {
    for (const auto& npc : m_vecNpc)
        npc->AddHp(percent);
}

// Slots 0 and 1 follow the hero, the others the partner two places ahead: 4 follows 2, which
// follows 0. From 2 up, i - 2 must be a valid index.
eng::Vec2 CNpcControl::GetUpPos(int i) const {
    if (i < 2) {
        CPlayerNode* hero = PeekPlayerNode();
        return hero ? hero->getPosition() : eng::Vec2();
    }
    return m_vecNpc[i - 2]->getPosition();
}

eng::Vec2 CNpcControl::GetEndPos(int i, eng::Vec2 upPosition, int rows) const {
    eng::Vec2 slot = upPosition + m_ptColumn[i % kMaxNpc];
    // Slots 0 and 1 give row 1, slots 2 and 3 row 2. With five partners (3 rows) the lowest y is
    // 55 for row 1, 40 for row 2 and 25 for row 3, so the rows stay apart when the hero stands at
    // the bottom edge.
    const int row = (i + 1) / 2 + (i + 1) % 2;
    const float bottom = static_cast<float>((rows - row) * 15);
    const float minX = kBody * 0.5f;
    const float maxX = 480.0f - kBody * 0.5f;
    const float minY = bottom + kBody * 0.5f;
    const float maxY = bottom + (800.0f - bottom) - kBody * 0.5f;
    if (slot.x < minX)
        slot.x = minX;
    else if (slot.x > maxX)
        slot.x = maxX;
    if (slot.y < minY)
        slot.y = minY;
    else if (slot.y > maxY)
        slot.y = maxY;
    return slot;
}

// Seats are relative to the hero: slot 0 gets (-30, -50), slot 3 gets (30, -100).
eng::Vec2 CNpcControl::GetCarEndPos(int i) const {
    return eng::Vec2(i % 2 == 0 ? -30.0f : 30.0f, -50.0f * static_cast<float>(i / 2 + 1));
}

bool CNpcControl::IsMustMove(int i, eng::Vec2 point) const {
    return !(m_vecNpc[i]->getPosition() == point);
}

void CNpcControl::UpdataNpcMove(float) {
    m_nNpcCount = static_cast<int>(m_vecNpc.size());
    CPlayerNode* hero = PeekPlayerNode();
    if (!hero) return;
    const int rows = Rows(m_nNpcCount);
    switch (hero->GetMoveType()) {
    case 0:
        for (int i = 0; i < m_nNpcCount; ++i) {
            // SetMoveTo only stores a target, so all slots of one tick are computed from positions
            // nobody has changed yet.
            const eng::Vec2 slot = GetEndPos(i, GetUpPos(i), rows);
            if (IsMustMove(i, slot)) m_vecNpc[i]->SetMoveTo(slot);
        }
        break;
    case 2:
        for (int i = 0; i < m_nNpcCount; ++i)
            m_vecNpc[i]->setPosition(hero->getPosition() + GetCarEndPos(i));
        break;
    default:
        break;
    }
}

void CNpcControl::SetSprint(float duration) {
    g_bSprint = true;
    CPlayerNode* hero = PeekPlayerNode();
    if (hero) hero->StartSprint(duration);
    const int count = static_cast<int>(m_vecNpc.size());
    const int rows = Rows(count);
    const eng::Vec2 heroPos = hero ? hero->getPosition() : eng::Vec2();
    for (int i = 0; i < count; ++i) {
        // The slot is where the partner gathers first; the seat is where it jumps afterwards,
        // fixed from the hero's position at this moment.
        const eng::Vec2 slot = GetEndPos(i, GetUpPos(i), rows);
        m_vecNpc[i]->StartSprint(duration, slot, heroPos + GetCarEndPos(i));
    }
}

void CNpcControl::EndSprint(float duration) {
    g_bSprint = false;
    CPlayerNode* hero = PeekPlayerNode();
    if (hero) hero->EndSprint(duration);
    for (const auto& npc : m_vecNpc)
        npc->EndSprint(duration, npc->getPosition());
}

void CNpcControl::ShowAllNpc() {
    if (CPlayerNode* hero = PeekPlayerNode()) hero->SetShow();
    for (const auto& npc : m_vecNpc)
        npc->SetShow();
}
