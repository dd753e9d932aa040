#pragma once
// A picture in memory. The pixels stay on the CPU side (an SDL surface), so sizes
// are known without any renderer; a renderer uploads them when it first draws the
// texture and again whenever the version changes (labels re-render their text).

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

#include <cstdint>
#include <string>

struct SDL_Surface;

namespace eng {

class Texture2D : public Ref {
public:
    Texture2D();
    ~Texture2D() override;

    // Loads a PNG or JPEG from a full path; false (logged) when unreadable.
    bool initWithFile(const std::string& fullPath);
    // Takes ownership of the surface (converted to RGBA32 when needed).
    bool initWithSurface(SDL_Surface* surface);
    // Replaces the pixels and bumps the version (re-rendered text).
    bool replaceSurface(SDL_Surface* surface);

    // Sizes in pixels of the 1x picture (points): what layouts, frames and the game
    // measure, whichever pixels were loaded.
    int getPixelsWide() const { return m_width; }
    int getPixelsHigh() const { return m_height; }
    // Pixels of the loaded surface per 1x pixel: 2 when the high-density version
    // (NAME@2x.png beside NAME.png, exactly twice its size) was loaded in its place.
    int texelScale() const { return m_texelScale; }
    Size getContentSize() const { return {static_cast<float>(m_width), static_cast<float>(m_height)}; }
    // Name it was loaded under ("" for generated textures).
    const std::string& getPath() const { return m_path; }
    void setPath(const std::string& p) { m_path = p; }

    // The decoded pixels; nullptr once released (the sizes stay).
    SDL_Surface* surface() const { return m_surface; }
    void releasePixels();
    // Whether uploads leave the pixels in memory (default yes: tests draw one
    // texture through several renderers). A host with a single renderer turns it
    // off to halve what pictures cost.
    static void setKeepPixelsAfterUpload(bool keep);
    static bool keepsPixelsAfterUpload();
    // Whether files are decoded at all (default yes). A process that never draws
    // (a run replayed on a server) reads only each picture's size from its header.
    static void setDecodePixels(bool decode);
    // Pixels per point the pictures are drawn at (set once, before any loads): from
    // 2 on, files load their @2x version where there is one.
    static void setDensity(float pixelsPerPoint);
    static int density();
    uint32_t version() const { return m_version; }

    // Pixel read for tests and hit checks; transparent black outside, or once the
    // pixels are released.
    Color4B pixelAt(int x, int y) const;

private:
    SDL_Surface* m_surface = nullptr;
    int m_width = 0, m_height = 0;
    int m_texelScale = 1;
    uint32_t m_version = 0;
    std::string m_path;
};

} // namespace eng
