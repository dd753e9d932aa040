/*
 * Keeps pictures in memory as tightly packed 8-bit RGBA rows, top row first, and does the pixel
 * work for trimming and packing them. Opaque bounds give the rectangle for a crop, and the blits
 * place a picture into a larger one, skipping whatever falls outside. Loading converts to the same
 * layout, so pixels need no conversion between load, edit and PNG save. Both savers refuse an
 * empty picture and write a temporary file beside the target, renaming it only once it is
 * complete.
 */
#include "tools/assetc/Image.h"

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/base/Log.h"

namespace assetkit {

// Negative sizes become 0, and zero bytes make a new picture fully transparent. The cast comes
// first so the product is computed in size_t: 30000 x 30000 x 4 would overflow int.
Image::Image(int w, int h) : m_w(w > 0 ? w : 0), m_h(h > 0 ? h : 0) {
    m_data.assign(static_cast<size_t>(m_w) * m_h * 4, 0);
}

// Any non-zero alpha counts as opaque, so faint antialiased edges survive trimming.
PixelRect Image::opaqueBounds() const {
    int minX = m_w, minY = m_h, maxX = -1, maxY = -1;
    for (int y = 0; y < m_h; ++y) {
        const uint8_t* row = &m_data[static_cast<size_t>(y) * m_w * 4];
        for (int x = 0; x < m_w; ++x) {
            if (row[x * 4 + 3] != 0) {
                if (x < minX) minX = x;
                if (x > maxX) maxX = x;
                if (y < minY) minY = y;
                if (y > maxY) maxY = y;
            }
        }
    }
    // A fully transparent picture yields one pixel at the origin, so a non-empty picture never
    // trims to nothing.
    if (maxX < 0) return PixelRect{0, 0, m_w > 0 ? 1 : 0, m_h > 0 ? 1 : 0};
    // Both maxima are inclusive, hence the + 1: columns 3 to 7 give a width of 5.
    return PixelRect{minX, minY, maxX - minX + 1, maxY - minY + 1};
}

// The result is always the size asked for; parts of r outside the picture stay transparent.
Image Image::crop(const PixelRect& r) const {
    Image out(r.w, r.h);
    for (int y = 0; y < r.h; ++y) {
        int sy = r.y + y;
        if (sy < 0 || sy >= m_h) continue;
        for (int x = 0; x < r.w; ++x) {
            int sx = r.x + x;
            if (sx < 0 || sx >= m_w) continue;
            std::memcpy(out.pixel(x, y), pixel(sx, sy), 4);
        }
    }
    return out;
}

// Replaces all four channels without blending, so transparent source pixels erase what was there.
void Image::blit(const Image& src, int x, int y) {
    for (int sy = 0; sy < src.height(); ++sy) {
        int dy = y + sy;
        if (dy < 0 || dy >= m_h) continue;
        for (int sx = 0; sx < src.width(); ++sx) {
            int dx = x + sx;
            if (dx < 0 || dx >= m_w) continue;
            std::memcpy(pixel(dx, dy), src.pixel(sx, sy), 4);
        }
    }
}

// Repeats the border pixels outward by ring, so texture filtering at a frame's edge picks up its
// own colour rather than a neighbour's.
void Image::blitExtruded(const Image& src, int x, int y, int ring) {
    blit(src, x, y);
    // With no pixels, the clamps below would get an upper bound of -1, below their lower one.
    if (src.empty()) return;
    const int w = src.width(), h = src.height();
    for (int sy = -ring; sy < h + ring; ++sy) {
        const int dy = y + sy;
        if (dy < 0 || dy >= m_h) continue;
        const bool rowEdge = sy < 0 || sy >= h;
        for (int sx = -ring; sx < w + ring; ++sx) {
            // With w = 4 and ring = 2, an inside row visits sx = -2, -1, 4, 5.
            if (!rowEdge && sx == 0) sx = w; // inside rows: only the two ends
            const int dx = x + sx;
            if (dx < 0 || dx >= m_w) continue;
            std::memcpy(pixel(dx, dy), src.pixel(std::clamp(sx, 0, w - 1), std::clamp(sy, 0, h - 1)), 4);
        }
    }
}

bool Image::savePng(const std::string& path) const {
    if (empty()) {
        eng::LogError("savePng %s: empty picture", path.c_str());
        return false;
    }
    std::string tmp = path + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        eng::LogError("savePng: cannot open %s", tmp.c_str());
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by jumping back here, so a failure in any later png call also runs
    // this cleanup.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        std::remove(tmp.c_str());
        eng::LogError("savePng %s: libpng failed", path.c_str());
        return false;
    }
    png_init_io(png, f);
    // Level 6 is close to the best size at a fraction of level 9's time.
    png_set_compression_level(png, 6);
    png_set_IHDR(png, info, m_w, m_h, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < m_h; ++y)
        png_write_row(png, const_cast<png_bytep>(&m_data[static_cast<size_t>(y) * m_w * 4]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes buffered data and can fail on a full disk; the rename is then skipped and
    // the target left alone.
    if (std::fclose(f) != 0 || std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        eng::LogError("savePng: cannot write %s", path.c_str());
        return false;
    }
    return true;
}

bool Image::saveJpeg(const std::string& path, int quality) const {
    if (empty()) {
        eng::LogError("saveJpeg %s: empty picture", path.c_str());
        return false;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, m_w, m_h, 24, SDL_PIXELFORMAT_RGB24);
    if (!s) {
        eng::LogError("saveJpeg %s: %s", path.c_str(), SDL_GetError());
        return false;
    }
    for (int y = 0; y < m_h; ++y) {
        uint8_t* row = static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
        for (int x = 0; x < m_w; ++x) {
            const uint8_t* p = pixel(x, y);
            // JPEG has no alpha, so colour is scaled by it, as if drawn over black: 200 at alpha
            // 128 becomes 100.
            for (int c = 0; c < 3; ++c)
                row[x * 3 + c] = static_cast<uint8_t>(p[c] * p[3] / 255);
        }
    }
    std::string tmp = path + ".tmp";
    int rc = IMG_SaveJPG(s, tmp.c_str(), quality);
    SDL_FreeSurface(s);
    if (rc != 0 || std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        eng::LogError("saveJpeg: cannot write %s: %s", path.c_str(), SDL_GetError());
        return false;
    }
    return true;
}

bool Image::loadPng(const std::string& path, Image& out) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) {
        eng::LogError("loadPng %s: %s", path.c_str(), img.message);
        return false;
    }
    // Makes libpng deliver RGBA whatever the file stores, matching the buffer.
    img.format = PNG_FORMAT_RGBA;
    // Checked before allocating: the largest accepted picture already takes 1 GiB.
    if (img.width > 16384 || img.height > 16384) {
        png_image_free(&img);
        eng::LogError("loadPng %s: too large", path.c_str());
        return false;
    }
    // From here on the caller's old picture is gone, even if decoding fails.
    out = Image(static_cast<int>(img.width), static_cast<int>(img.height));
    if (!png_image_finish_read(&img, nullptr, out.m_data.data(), 0, nullptr)) {
        eng::LogError("loadPng %s: %s", path.c_str(), img.message);
        png_image_free(&img);
        return false;
    }
    return true;
}

} // namespace assetkit
