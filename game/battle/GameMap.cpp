/*
 * Scrolls the battle ground without a seam by keeping two copies one picture height apart and
 * lifting each to the top after it has sunk out of view. The constructor picks the picture, places
 * both copies, starts their endless loops and hangs the decorations on them. SetSpeed drops those
 * loops and plays a finite run from wherever the copies stand; the end of that run calls MapLoop,
 * which puts both back at their starting points and loops again.
 */
#include "battle/GameMap.h"

#include "data/Globals.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Place.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/base/Random31.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cstdio>

namespace {
CGameMap* s_pGameMap = nullptr;

// Indexed by the map kind minus one, so kinds 1 and 2 share a decoration; the list below names
// each one once for loading.
constexpr const char* kDecoration[4] = {"yeshu", "yeshu", "zaozecao", "xuebing"};
constexpr const char* kDecorationFiles[] = {"xuebing", "yeshu", "zaozecao"};

eng::Sprite* CreateGround(const char* path) {
    eng::Sprite* pic = eng::Sprite::create(path);
    if (pic) return pic;
    eng::LogError("map: picture '%s' missing; the ground stays empty", path);
    // The empty sprite still gets a full size, because the constructor derives the scroll points
    // and the loop time from the picture's height.
    pic = eng::Sprite::create();
    pic->setContentSize(eng::Size(480.0f, CGameMap::kLoopHeight));
    return pic;
}

eng::Action* Loop(eng::Sequence* a) {
    return eng::RepeatForever::create(a);
}
} // namespace

CGameMap* GetGameMap() {
    if (!s_pGameMap) s_pGameMap = CGameMap::create();
    return s_pGameMap;
}

CGameMap* CGameMap::create() {
    auto* map = new CGameMap();
    map->autorelease();
    return map;
}

CGameMap::CGameMap() {
    s_pGameMap = this;
    g_fMapMoveSpeed = 50.0f;
    // Levels cycle through four pictures: level 5 gives (5 - 1) % 4 + 1 = 1 and level 32 gives 4.
    // Without a level the looks stream picks one.
    if (g_nMapChoose >= 1)
        m_nMapKind = (g_nMapChoose - 1) % 4 + 1;
    else
        m_nMapKind = eng::LooksRandom().next() % 4 + 1;
    if (m_nMapKind < 1) m_nMapKind = 1;

    char path[32];
    std::snprintf(path, sizeof path, "Pic/Map%d.jpg", m_nMapKind);
    m_pPicA = CreateGround(path);
    m_pPicB = CreateGround(path);
    addChild(m_pPicA);
    addChild(m_pPicB);
    eng::Size size = m_pPicA->getContentSize();
    float w = size.width, h = size.height;
    if (h <= 0.0f) h = kLoopHeight;
    m_ptUp = eng::Vec2(240.0f, h * 0.5f);
    m_ptDown = eng::Vec2(240.0f, -h * 0.5f);
    m_pPicA->setPosition(m_ptUp);
    m_pPicB->setPosition(eng::Vec2(w * 0.5f, 1.5f * h));

    // At height 800 and speed 50 this is 16 seconds. A sinks one height, jumps to the top and
    // sinks one more, while B covers two heights in one move, so both cycles last 32 seconds and
    // stay in step.
    float t = h / g_fMapMoveSpeed;
    eng::Vec2 top(m_ptUp.x, m_ptUp.y + h);
    m_pPicA->runAction(Loop(eng::Sequence::create(eng::MoveTo::create(t, m_ptDown), eng::Place::create(top),
                                                  eng::MoveTo::create(t, m_ptUp))));
    m_pPicB->runAction(
        Loop(eng::Sequence::create(eng::MoveTo::create(2.0f * t, m_ptDown), eng::Place::create(top))));
    AddDecorations();
}

CGameMap::~CGameMap() {
    removeAllChildren(true);
    // A newer map may have taken over the pointer, so a map clears just its own entry.
    if (s_pGameMap == this) s_pGameMap = nullptr;
}

void CGameMap::AddDecorations() {
    for (const char* name : kDecorationFiles) {
        char png[48], plist[48], json[48];
        std::snprintf(png, sizeof png, "Particle/%s0.png", name);
        std::snprintf(plist, sizeof plist, "Particle/%s0.plist", name);
        std::snprintf(json, sizeof json, "Particle/%s.ExportJson", name);
        eng::ArmatureDataManager::instance().addArmatureFileInfo(png, plist, json);
    }
    // Decorations are looks only: their places come from the looks stream.
    eng::Random31& rnd = eng::LooksRandom();
    for (int i = 0; i < 4; ++i) {
        eng::Armature* deco = eng::Armature::create(kDecoration[m_nMapKind - 1]);
        (i < 2 ? m_pPicA : m_pPicB)->addChild(deco);
        float x = (i % 2 == 0 ? 20.0f : 440.0f) + static_cast<float>(rnd.next() % 20);
        float y = 80.0f + static_cast<float>(rnd.next() % 600);
        deco->setPosition(eng::Vec2(x, y));
        deco->getAnimation()->playByIndex(0);
    }
}

void CGameMap::SetSpeed(float v) {
    g_fMapMoveSpeed = v;
    m_pPicA->stopAllActions();
    m_pPicB->stopAllActions();
    if (v <= 0.0f) return; // the ground stands
    float loop = kLoopHeight / v;
    eng::Vec2 top(m_ptUp.x, m_ptUp.y + kLoopHeight);
    // B's time to the low point sets the length of the run, and A must reach the rest point at
    // that same moment. At speed 100, with the low point at -400, B at 600 and A at -200, B needs
    // 1000 / 100 = 10 seconds; A sinks for 10 - 8 = 2, jumps to the top and comes down in 8.
    float tB = std::max(0.0f, (m_pPicB->getPositionY() - m_ptDown.y) / v);
    // The lower copy is the one further down; a fixed height test misreads the
    // frame right after a loop point, where A stands exactly at the rest point.
    if (m_pPicA->getPositionY() < m_pPicB->getPositionY()) {
        m_pPicA->runAction(eng::Sequence::create(eng::MoveTo::create(std::max(0.0f, tB - loop), m_ptDown),
                                                 eng::Place::create(top), eng::MoveTo::create(loop, m_ptUp)));
    } else {
        m_pPicA->runAction(eng::MoveTo::create(tB, m_ptUp));
    }
    m_pPicB->runAction(eng::Sequence::create(eng::MoveTo::create(tB, m_ptDown),
                                             eng::CallFunc::create([this]() { MapLoop(); })));
}

void CGameMap::MapLoop() {
    float v = g_fMapMoveSpeed;
    m_pPicA->stopAllActions();
    m_pPicB->stopAllActions();
    eng::Vec2 top(m_ptUp.x, m_ptUp.y + kLoopHeight);
    // Exact positions, one loop height apart, keep leftovers of the finite run from growing into a
    // gap.
    m_pPicA->setPosition(m_ptUp);
    m_pPicB->setPosition(top);
    if (v <= 0.0f) return;
    float loop = kLoopHeight / v;
    m_pPicA->runAction(Loop(eng::Sequence::create(
        eng::MoveTo::create(loop, m_ptDown), eng::Place::create(top), eng::MoveTo::create(loop, m_ptUp))));
    m_pPicB->runAction(
        Loop(eng::Sequence::create(eng::MoveTo::create(2.0f * loop, m_ptDown), eng::Place::create(top))));
}
