#include "engine/render/SdlRenderer.h"

#include "engine/base/Log.h"
#include "engine/scene/Texture2D.h"

namespace eng {

namespace {
SDL_BlendMode toSdl(BlendMode b) {
    switch (b) {
    case BlendMode::Additive:
        return SDL_BLENDMODE_ADD;
    case BlendMode::None:
        return SDL_BLENDMODE_NONE;
    case BlendMode::Alpha:
        break;
    }
    return SDL_BLENDMODE_BLEND;
}
} // namespace

std::unique_ptr<SdlRenderer> SdlRenderer::createForWindow(SDL_Window* window, bool vsync) {
    if (!window) return nullptr;
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    r->m_window = window;
    Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    r->m_renderer = SDL_CreateRenderer(window, -1, flags);
    if (!r->m_renderer) r->m_renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!r->m_renderer) r->m_renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!r->m_renderer) {
        LogError("cannot create a renderer for the window: %s", SDL_GetError());
        return nullptr;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(r->m_renderer, &info) == 0) {
        r->m_software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        r->m_vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    }
    return r;
}

std::unique_ptr<SdlRenderer> SdlRenderer::createOffscreen(int width, int height) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        LogError("off-screen renderer: bad size %dx%d", width, height);
        return nullptr;
    }
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    r->m_target = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!r->m_target) {
        LogError("off-screen renderer: no surface: %s", SDL_GetError());
        return nullptr;
    }
    r->m_renderer = SDL_CreateSoftwareRenderer(r->m_target);
    if (!r->m_renderer) {
        LogError("off-screen renderer: %s", SDL_GetError());
        return nullptr;
    }
    r->m_software = true;
    return r;
}

SdlRenderer::~SdlRenderer() {
    for (auto& [id, up] : m_uploads)
        SDL_DestroyTexture(up.texture);
    m_uploads.clear();
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
    if (m_target) SDL_FreeSurface(m_target);
}

const char* SdlRenderer::backendName() const {
    SDL_RendererInfo info;
    if (m_renderer && SDL_GetRendererInfo(m_renderer, &info) == 0) return info.name;
    return "none";
}

int SdlRenderer::outputWidth() const {
    if (m_target) return m_target->w;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_renderer, &w, &h);
    return w;
}

int SdlRenderer::outputHeight() const {
    if (m_target) return m_target->h;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_renderer, &w, &h);
    return h;
}

SDL_Texture* SdlRenderer::upload(Texture2D* texture) {
    SDL_Surface* s = texture->surface();
    if (!s) return nullptr;
    Upload& up = m_uploads[texture->getObjectId()];
    if (up.texture && up.version == texture->version()) return up.texture;
    if (up.texture) SDL_DestroyTexture(up.texture);
    up.texture = SDL_CreateTextureFromSurface(m_renderer, s);
    up.version = texture->version();
    if (!up.texture) {
        LogError("cannot upload texture '%s': %s", texture->getPath().c_str(), SDL_GetError());
        m_uploads.erase(texture->getObjectId());
        return nullptr;
    }
    SDL_SetTextureScaleMode(up.texture, SDL_ScaleModeLinear);
    return up.texture;
}

void SdlRenderer::textureDestroyed(uint32_t textureId) {
    auto it = m_uploads.find(textureId);
    if (it == m_uploads.end()) return;
    SDL_DestroyTexture(it->second.texture);
    m_uploads.erase(it);
}

void SdlRenderer::submit(Texture2D* texture, BlendMode blend, const SDL_Vertex* vertices, int vertexCount,
                         const int* indices, int indexCount, const SDL_Rect* clip) {
    SDL_Texture* t = nullptr;
    if (texture) {
        t = upload(texture);
        if (!t) return;
        SDL_SetTextureBlendMode(t, toSdl(blend));
    } else {
        SDL_SetRenderDrawBlendMode(m_renderer, toSdl(blend));
    }
    if (clip) {
        SDL_RenderSetClipRect(m_renderer, clip);
        m_clipOn = true;
    } else if (m_clipOn) {
        SDL_RenderSetClipRect(m_renderer, nullptr);
        m_clipOn = false;
    }
    if (SDL_RenderGeometry(m_renderer, t, vertices, vertexCount, indices, indexCount) != 0) {
        static bool reported = false;
        if (!reported) LogError("SDL_RenderGeometry failed: %s", SDL_GetError());
        reported = true;
    }
}

void SdlRenderer::doClear(Color4B c) {
    if (m_clipOn) {
        SDL_RenderSetClipRect(m_renderer, nullptr);
        m_clipOn = false;
    }
    SDL_SetRenderDrawColor(m_renderer, c.r, c.g, c.b, c.a);
    SDL_RenderClear(m_renderer);
}

void SdlRenderer::present() {
    if (m_clipOn) {
        SDL_RenderSetClipRect(m_renderer, nullptr);
        m_clipOn = false;
    }
    if (m_target) {
        SDL_RenderFlush(m_renderer);
        return;
    }
    SDL_RenderPresent(m_renderer);
}

SDL_Surface* SdlRenderer::readPixels() {
    int w = outputWidth(), h = outputHeight();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    SDL_RenderFlush(m_renderer);
    if (m_target) {
        // Same format and size: a plain copy, so no blending touches the alpha.
        SDL_LockSurface(m_target);
        for (int y = 0; y < h; ++y)
            SDL_memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch,
                       static_cast<const uint8_t*>(m_target->pixels) + y * m_target->pitch, w * 4);
        SDL_UnlockSurface(m_target);
        return s;
    }
    if (SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) != 0) {
        LogError("cannot read back the frame: %s", SDL_GetError());
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

} // namespace eng
