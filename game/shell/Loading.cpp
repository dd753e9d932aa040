#include "shell/Loading.h"

namespace {
CLoading* s_pLoading = nullptr;
// The backdrops are tiny pictures blown up to fill the screen.
constexpr float kBackdropScale = 100.0f;
} // namespace

CLoading* GetLoading() {
    if (!s_pLoading) s_pLoading = CLoading::create();
    return s_pLoading;
}

CLoading* CLoading::create() {
    auto* layer = new CLoading();
    layer->autorelease();
    return layer;
}

CLoading::CLoading() {
    s_pLoading = this;
    m_pLogoBack = AddPicture("Pic/logobg.jpg", kBackdropScale);
    m_pLogo = AddPicture("Pic/LOGO.png", 1.0f);
    m_pLoadBack = AddPicture("Pic/loadbg.jpg", kBackdropScale);
    m_pLoadPic = AddPicture("Pic/loading.png", 1.0f);
}

CLoading::~CLoading() {
    if (s_pLoading == this) s_pLoading = nullptr;
}

eng::Sprite* CLoading::AddPicture(const char* file, float scale) {
    // A missing picture is logged by the sprite; an empty sprite keeps the
    // overlay's structure so the show/hide logic stays the same.
    eng::Sprite* sprite = eng::Sprite::create(file);
    if (!sprite) sprite = eng::Sprite::create();
    sprite->setPosition(240, 400);
    sprite->setScale(scale);
    addChild(sprite);
    return sprite;
}

void CLoading::ShowLogo() {
    m_pLogoBack->setVisible(true);
    m_pLogo->setVisible(true);
    m_pLoadBack->setVisible(false);
    m_pLoadPic->setVisible(false);
}

void CLoading::ShowLoading() {
    m_pLogoBack->setVisible(false);
    m_pLogo->setVisible(false);
    m_pLoadBack->setVisible(true);
    m_pLoadPic->setVisible(true);
}
