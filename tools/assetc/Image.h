#pragma once
// A straight-alpha RGBA8 picture, the common currency of the asset tools.
#include <cstdint>
#include <string>
#include <vector>

namespace assetkit {

struct PixelRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

class Image {
public:
    Image() = default;
    Image(int w, int h);

    int width() const { return m_w; }
    int height() const { return m_h; }
    bool empty() const { return m_w <= 0 || m_h <= 0; }
    uint8_t* pixel(int x, int y) { return &m_data[(static_cast<size_t>(y) * m_w + x) * 4]; }
    const uint8_t* pixel(int x, int y) const { return &m_data[(static_cast<size_t>(y) * m_w + x) * 4]; }
    std::vector<uint8_t>& data() { return m_data; }
    const std::vector<uint8_t>& data() const { return m_data; }

    // Bounding box of the pixels that are not fully transparent; a picture with no such
    // pixel yields its top-left pixel so every frame keeps a non-empty rectangle.
    PixelRect opaqueBounds() const;
    Image crop(const PixelRect& r) const;
    // Copies src into this picture with its top-left at (x, y); clipped to the bounds.
    void blit(const Image& src, int x, int y);
    // blit, and a ring `ring` pixels wide around it repeating src's edge pixels: a
    // texture filtered on a frame's edge then blends the edge with itself rather than
    // with the transparent gap (a faint seam where a stretched frame meets its neighbour).
    void blitExtruded(const Image& src, int x, int y, int ring = 1);

    bool savePng(const std::string& path) const;
    // Opaque pictures only: alpha is dropped (composited over black).
    bool saveJpeg(const std::string& path, int quality) const;
    static bool loadPng(const std::string& path, Image& out);

private:
    int m_w = 0;
    int m_h = 0;
    std::vector<uint8_t> m_data;
};

} // namespace assetkit
