/*
 * Turns numbered picture names into tables of frame pointers, and those into animations on
 * request. The constructor sets how many frames each kind has, Fill looks the names up, and Build
 * and At read the results. Filling must follow the loading of the atlases, since later requests do
 * not go back to the sprite-frame cache. The four families share the same templates and differ in
 * their table, name pattern and delay.
 */
#include "shell/LoadPic.h"

#include "engine/base/Log.h"
#include "engine/scene/SpriteFrameCache.h"

#include <cstdio>
#include <vector>

CLoadPic* s_pLoadPic = nullptr;

namespace {
// Entry k counts the frames of the names numbered k + 1: entry 3 is 2, so its names are
// EffO_4_1.png and EffO_4_2.png.
constexpr int kEffectCounts[CLoadPic::kEffectKinds] = {3, 8, 9, 2, 12, 5, 6, 6, 5, 4, 3, 3, 13,
                                                       4, 5, 5, 5, 4,  4, 1, 1, 6, 4, 8, 1};
constexpr int kItemCounts[CLoadPic::kItemKinds] = {10, 1, 1, 1, 1, 1, 1};
constexpr int kBulletCounts[CLoadPic::kBulletKinds] = {1, 3, 1, 1, 4, 3, 1, 1, 1, 1};
constexpr int kMonBulletCounts[CLoadPic::kMonBulletKinds] = {1, 1, 1, 1, 1, 1, 1, 1, 2, 4,
                                                             7, 1, 1, 1, 2, 1, 1, 4, 1};
constexpr float kTableFrameDelay = 0.1f;
} // namespace

// Creates the cache on first use with its counts set but no frames; until the tables are filled,
// At returns null and the Show methods give empty animations for a valid kind.
CLoadPic* GetLoadPic() {
    if (!s_pLoadPic) s_pLoadPic = new CLoadPic();
    return s_pLoadPic;
}

void ClearLoadPic() {
    delete s_pLoadPic; // the destructor clears s_pLoadPic
}

CLoadPic::CLoadPic() {
    for (int k = 0; k < kEffectKinds; ++k)
        m_effect.counts[k] = kEffectCounts[k];
    for (int k = 0; k < kItemKinds; ++k)
        m_item.counts[k] = kItemCounts[k];
    for (int k = 0; k < kBulletKinds; ++k)
        m_bullet.counts[k] = kBulletCounts[k];
    for (int k = 0; k < kMonBulletKinds; ++k)
        m_monBullet.counts[k] = kMonBulletCounts[k];
}

CLoadPic::~CLoadPic() {
    // The constructor is public, so an instance other than the shared one may be destroyed; that
    // must not clear the shared pointer.
    if (s_pLoadPic == this) s_pLoadPic = nullptr;
}

template <int K, int F> void CLoadPic::Fill(Table<K, F>& table, const char* pattern) {
    auto& cache = eng::SpriteFrameCache::instance();
    int missing = 0, total = 0;
    char firstMissing[32] = "";
    for (int k = 0; k < K; ++k) {
        table.built[k].reset(); // its frames may be another atlas's
        for (int f = 0; f < table.counts[k] && f < F; ++f) {
            char name[32];
            std::snprintf(name, sizeof name, pattern, k + 1, f + 1);
            table.frames[k][f] = cache.getSpriteFrameByName(name);
            ++total;
            // The increment runs only for a null frame, so the name kept is the first one missing
            // while the count goes on.
            if (!table.frames[k][f] && missing++ == 0)
                std::snprintf(firstMissing, sizeof firstMissing, "%s", name);
        }
    }
    // A family missing whole is one whose atlas this scene does not load (the
    // menus load no pickups): nothing to say. One missing in part is a broken atlas.
    if (missing && missing < total)
        eng::LogWarning("picture cache: %d of %d '%s' frames not loaded (first: %s)", missing, total, pattern,
                        firstMissing);
}

void CLoadPic::LoadEffectOnce() {
    Fill(m_effect, "EffO_%d_%d.png");
}
void CLoadPic::LoadItem() {
    Fill(m_item, "GI_%d_%d.png");
}
void CLoadPic::LoadBullet() {
    Fill(m_bullet, "Bullet%d_%d.png");
}
void CLoadPic::LoadMonBullet() {
    Fill(m_monBullet, "BulletMon%d_%d.png");
}

void CLoadPic::ZelLoading() {
    LoadEffectOnce();
    LoadItem();
    LoadBullet();
    LoadMonBullet();
}

// Reuses the kind's last animation when the delay is the same, else builds one and keeps it
// instead. One delay is remembered per kind: asking for 0.1, then 0.05, then 0.1 again builds
// three animations.
template <int K, int F> eng::Animate* CLoadPic::Build(Table<K, F>& table, int kind, float delay) {
    if (kind < 0 || kind >= K) {
        eng::LogError("picture cache: kind %d out of range (0..%d)", kind, K - 1);
        return nullptr;
    }
    // Shared: an Animate only reads its animation.
    if (table.built[kind] && table.builtDelay[kind] == delay) return eng::Animate::create(table.built[kind].get());
    std::vector<eng::SpriteFrame*> frames;
    for (int f = 0; f < table.counts[kind] && f < F; ++f)
        if (table.frames[kind][f]) frames.push_back(table.frames[kind][f]);
    // Missing frames are left out. A kind whose frames are all missing still
    // yields an action (of no length), so callers need no check before running it.
    auto* animation = eng::Animation::createWithSpriteFrames(frames, delay, 1);
    table.built[kind] = animation;
    table.builtDelay[kind] = delay;
    return eng::Animate::create(animation);
}

// The kind is checked before it indexes the counts. Frames past the kind's count give null
// although the row has room: effect kind 3 has 2 frames, so frame 1 is EffO_4_2.png and frame 2 is
// null. A frame that Fill did not find is null too.
template <int K, int F> eng::SpriteFrame* CLoadPic::At(const Table<K, F>& table, int kind, int frame) {
    if (kind < 0 || kind >= K || frame < 0 || frame >= table.counts[kind] || frame >= F) return nullptr;
    return table.frames[kind][frame];
}

eng::Animate* CLoadPic::ShowEffectOnce(int kind, float delay) {
    return Build(m_effect, kind, delay);
}
eng::Animate* CLoadPic::ShowItem(int kind) {
    return Build(m_item, kind, kTableFrameDelay);
}
eng::Animate* CLoadPic::ShowBullet(int kind) {
    return Build(m_bullet, kind, kTableFrameDelay);
}
eng::Animate* CLoadPic::ShowMonBullet(int kind) {
    return Build(m_monBullet, kind, kTableFrameDelay);
}

eng::SpriteFrame* CLoadPic::GetEffectFrame(int kind, int frame) const {
    return At(m_effect, kind, frame);
}
eng::SpriteFrame* CLoadPic::GetItemFrame(int kind, int frame) const {
    return At(m_item, kind, frame);
}
eng::SpriteFrame* CLoadPic::GetBulletFrame(int kind, int frame) const {
    return At(m_bullet, kind, frame);
}
eng::SpriteFrame* CLoadPic::GetMonBulletFrame(int kind, int frame) const {
    return At(m_monBullet, kind, frame);
}
