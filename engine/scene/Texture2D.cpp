/*
 * Holds a picture as an RGBA surface that the texture owns. Both init methods end in
 * replaceSurface, which converts the pixels, frees the old surface and raises m_version, so
 * whoever remembers an earlier version can tell that the pixels changed.
 */
#include "engine/scene/Texture2D.h"

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

namespace eng {

namespace {
// Takes over s: it is either returned as it is or freed after the conversion, even a failed one,
// so the caller must not free it.
SDL_Surface* toRgba(SDL_Surface* s) {
    if (!s) return nullptr;
    if (s->format->format == SDL_PIXELFORMAT_RGBA32) return s;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    return c;
}
} // namespace

Texture2D::Texture2D() = default;

Texture2D::~Texture2D() {
    Renderer::notifyTextureDestroyed(getObjectId());
    if (m_surface) SDL_FreeSurface(m_surface);
}

bool Texture2D::initWithFile(const std::string& fullPath) {
    SDL_Surface* s = IMG_Load(fullPath.c_str());
    if (!s) {
        LogError("cannot load image '%s': %s", fullPath.c_str(), IMG_GetError());
        return false;
    }
    if (!initWithSurface(s)) return false;
    m_path = fullPath;
    return true;
}

bool Texture2D::initWithSurface(SDL_Surface* surface) {
    return replaceSurface(surface);
}

bool Texture2D::replaceSurface(SDL_Surface* surface) {
    SDL_Surface* s = toRgba(surface);
    if (!s) {
        LogError("texture: no pixels (%s)", SDL_GetError());
        return false;
    }
    if (m_surface) SDL_FreeSurface(m_surface);
    m_surface = s;
    m_width = s->w;
    m_height = s->h;
    ++m_version;
    return true;
}

Color4B Texture2D::pixelAt(int x, int y) const {
    if (!m_surface || x < 0 || y < 0 || x >= m_width || y >= m_height) return {0, 0, 0, 0};
    // Rows are pitch bytes apart, which may be more than m_width * 4.
    const auto* row = static_cast<const uint8_t*>(m_surface->pixels) + y * m_surface->pitch;
    const uint8_t* p = row + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

} // namespace eng
