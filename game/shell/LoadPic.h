#pragma once
// The picture cache: every animation frame of the one-shot effects, pickups,
// player bullets and enemy bullets, looked up by name once per scene, and frame
// animations built from them on request.
//
// The tables point into the engine's sprite-frame cache and neither retain nor
// release; they are valid while the scene's atlases stay loaded.

#include "engine/anim/Animate.h"
#include "engine/anim/Animation.h"
#include "engine/base/Ref.h"
#include "engine/scene/SpriteFrame.h"

class CLoadPic {
public:
    static constexpr int kEffectKinds = 25;
    static constexpr int kEffectFrames = 20;
    static constexpr int kItemKinds = 7;
    static constexpr int kItemFrames = 20;
    static constexpr int kBulletKinds = 10;
    static constexpr int kBulletFrames = 20;
    static constexpr int kMonBulletKinds = 19;
    static constexpr int kMonBulletFrames = 7;

    CLoadPic();
    ~CLoadPic();

    // Fills the four tables: effects, pickups, player bullets, enemy bullets.
    void ZelLoading();
    void LoadEffectOnce();
    void LoadItem();
    void LoadBullet();
    void LoadMonBullet();

    // Kinds are 0-based here (kind - 1 of the frame names). A new, non-repeating
    // frame animation over the kind's frames; nullptr for a kind out of range.
    eng::Animate* ShowEffectOnce(int kind, float delay);
    eng::Animate* ShowItem(int kind);
    eng::Animate* ShowBullet(int kind);
    eng::Animate* ShowMonBullet(int kind);

    eng::SpriteFrame* GetEffectFrame(int kind, int frame) const;
    eng::SpriteFrame* GetItemFrame(int kind, int frame) const;
    eng::SpriteFrame* GetBulletFrame(int kind, int frame) const;
    eng::SpriteFrame* GetMonBulletFrame(int kind, int frame) const;

private:
    template <int Kinds, int Frames> struct Table {
        eng::SpriteFrame* frames[Kinds][Frames] = {};
        int counts[Kinds] = {};
        // The last animation built per kind and its delay: a battle starts hundreds of
        // effects a second, each an Animate over the same unchanging frames.
        eng::RefPtr<eng::Animation> built[Kinds];
        float builtDelay[Kinds] = {};
    };
    template <int K, int F> static void Fill(Table<K, F>& table, const char* pattern);
    template <int K, int F> static eng::Animate* Build(Table<K, F>& table, int kind, float delay);
    template <int K, int F> static eng::SpriteFrame* At(const Table<K, F>& table, int kind, int frame);

    Table<kEffectKinds, kEffectFrames> m_effect;
    Table<kItemKinds, kItemFrames> m_item;
    Table<kBulletKinds, kBulletFrames> m_bullet;
    Table<kMonBulletKinds, kMonBulletFrames> m_monBullet;
};

extern CLoadPic* s_pLoadPic;
CLoadPic* GetLoadPic();
void ClearLoadPic();
