#pragma once
// The full-screen loading overlay: the logo on a cold start, the loading picture
// on the way back from a battle. One at a time; a scene's last loading step
// removes it, and the next scene gets a fresh one.

#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

class CLoading : public eng::Layer {
public:
    static CLoading* create();
    ~CLoading() override;

    // Logo backdrop and logo shown, loading backdrop and picture hidden.
    void ShowLogo();
    // The opposite.
    void ShowLoading();

    eng::Sprite* GetLogoBack() const { return m_pLogoBack; }
    eng::Sprite* GetLogo() const { return m_pLogo; }
    eng::Sprite* GetLoadBack() const { return m_pLoadBack; }
    eng::Sprite* GetLoadPicture() const { return m_pLoadPic; }

private:
    CLoading();
    eng::Sprite* AddPicture(const char* file, float scale);

    eng::Sprite* m_pLogoBack = nullptr;
    eng::Sprite* m_pLogo = nullptr;
    eng::Sprite* m_pLoadBack = nullptr;
    eng::Sprite* m_pLoadPic = nullptr;
};

// The overlay, created on first use; destroying it clears the holder.
CLoading* GetLoading();
