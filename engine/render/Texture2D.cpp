/*
 * Loads a picture from disk or adopts a ready surface, and keeps it as one RGBA32 SDL surface with
 * its size in 1x pixels. Both ways end in replaceSurface, which converts the pixels, frees the old
 * surface and raises the version that tells a renderer to upload again. A file load reads the size
 * from the header first, then tries the @2x picture on a dense screen and falls back to the 1x
 * one. The density and decode settings are shared by the whole process and read during each load,
 * so they must be set before it.
 */
#include "engine/render/Texture2D.h"

#include "engine/base/ImageHeader.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>

namespace eng {

namespace {
bool s_keepPixels = true;
bool s_decodePixels = true;
int s_density = 1;

// "Pic/Map1.jpg" -> "Pic/Map1@2x.jpg".
std::string HdPath(const std::string& path) {
    // The dot counts only after the last slash: "a.b/pic" has no extension and becomes
    // "a.b/pic@2x".
    const size_t dot = path.rfind('.'), slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + "@2x";
    return path.substr(0, dot) + "@2x" + path.substr(dot);
}

// Consumes its argument: the caller gets back the same surface or a converted one, and the input
// is freed even when the conversion fails and null is returned.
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
    std::string bytes;
    if (!FileUtils::readPath(fullPath, bytes)) return false;
    // The header says how much the pixels will take: check it before decoding, so
    // a tiny file claiming a huge picture costs nothing.
    int w = 0, h = 0;
    if (!ReadImageSize(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), w, h)) {
        LogError("cannot load image '%s': not a PNG or JPEG, or its header is damaged", fullPath.c_str());
        return false;
    }
    if (w > kMaxImageSide || h > kMaxImageSide) {
        LogError("refusing image '%s': %d x %d pixels, more than %d on a side", fullPath.c_str(), w, h,
                 kMaxImageSide);
        return false;
    }
    if (!s_decodePixels) {
        m_width = w;
        m_height = h;
        m_path = fullPath;
        ++m_version;
        return true;
    }
    // On a high-density screen the 2x pixels, when they are there and exactly twice
    // the size; the sizes stay the 1x picture's, so nothing measured changes.
    std::string hd;
    int hw = 0, hh = 0;
    std::error_code ec;
    if (s_density >= 2 && std::filesystem::exists(HdPath(fullPath), ec) && FileUtils::readPath(HdPath(fullPath), hd) &&
        ReadImageSize(reinterpret_cast<const uint8_t*>(hd.data()), hd.size(), hw, hh)) {
        // The limit applies to the 2x sides too, so a 1x picture wider than half of kMaxImageSide
        // keeps its own pixels.
        if (hw == 2 * w && hh == 2 * h && hw <= kMaxImageSide && hh <= kMaxImageSide) {
            SDL_Surface* s = IMG_Load_RW(SDL_RWFromConstMem(hd.data(), static_cast<int>(hd.size())), 1);
            if (s && initWithSurface(s)) {
                // replaceSurface has just stored the 2x size and a scale of 1; without these lines
                // a 100 x 50 picture would report 200 x 100.
                m_width = w;
                m_height = h;
                m_texelScale = 2;
                m_path = fullPath;
                return true;
            }
            LogError("cannot load image '%s': %s; using the 1x one", HdPath(fullPath).c_str(), IMG_GetError());
        } else {
            LogError("'%s' is %d x %d, not twice '%s' (%d x %d); using the 1x one", HdPath(fullPath).c_str(), hw,
                     hh, fullPath.c_str(), w, h);
        }
    }
    SDL_Surface* s = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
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
    // On failure the old surface, sizes and version stay as they were; the surface passed in is
    // gone either way.
    if (!s) {
        LogError("texture: no pixels (%s)", SDL_GetError());
        return false;
    }
    if (m_surface) SDL_FreeSurface(m_surface);
    m_surface = s;
    m_width = s->w;
    m_height = s->h;
    m_texelScale = 1;
    ++m_version;
    return true;
}

void Texture2D::setDensity(float pixelsPerPoint) {
    s_density = pixelsPerPoint >= 1.5f ? 2 : 1;
}

int Texture2D::density() {
    return s_density;
}


void Texture2D::setDecodePixels(bool decode) {
    s_decodePixels = decode;
}

void Texture2D::setKeepPixelsAfterUpload(bool keep) {
    s_keepPixels = keep;
}

bool Texture2D::keepsPixelsAfterUpload() {
    return s_keepPixels;
}

void Texture2D::releasePixels() {
    if (m_surface) SDL_FreeSurface(m_surface);
    m_surface = nullptr;
}

Color4B Texture2D::pixelAt(int x, int y) const {
    if (!m_surface || x < 0 || y < 0 || x >= m_width || y >= m_height) return {0, 0, 0, 0};
    // Coordinates are 1x pixels, so each is scaled to the top-left texel of its block: at scale 2,
    // (3, 2) reads row 4, byte 6 * 4 = 24.
    const auto* row =
        static_cast<const uint8_t*>(m_surface->pixels) + static_cast<size_t>(y) * m_texelScale * m_surface->pitch;
    const uint8_t* p = row + static_cast<size_t>(x) * m_texelScale * 4;
    return {p[0], p[1], p[2], p[3]};
}

} // namespace eng
