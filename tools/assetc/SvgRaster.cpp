/*
 * Loads an SVG through librsvg, draws it into a Cairo ARGB32 surface and converts that surface to
 * the straight-alpha bytes of an Image. The output is assigned only after drawing succeeds, so a
 * failed call leaves the caller's picture as it was. Each exit releases the librsvg and Cairo
 * objects created up to that point.
 */
#include "tools/assetc/SvgRaster.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace assetkit {

namespace {
// Limit in pixels for either side at scale 1, tested before the multiplication.
constexpr int kMaxSide = 4096;
}

bool SvgRaster::render(const std::string& path, Image& out, int scale) {
    GError* err = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(path.c_str(), &err);
    if (!handle) {
        eng::LogError("%s: cannot load svg: %s", path.c_str(), err ? err->message : "unknown error");
        if (err) g_error_free(err);
        return false;
    }
    gdouble wd = 0, hd = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &wd, &hd)) {
        eng::LogError("%s: the svg needs absolute width and height attributes", path.c_str());
        g_object_unref(handle);
        return false;
    }
    scale = std::max(scale, 1);
    // The size at scale 1, then multiplied: a frame at 2x is exactly twice its 1x self.
    int w = static_cast<int>(std::ceil(wd - 1e-6));
    // The small subtraction absorbs floating-point noise: 64.0000001 stays 64, while 64.2 becomes
    // 65.
    int h = static_cast<int>(std::ceil(hd - 1e-6));
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
        eng::LogError("%s: unusable size %gx%g", path.c_str(), wd, hd);
        g_object_unref(handle);
        return false;
    }
    w *= scale;
    h *= scale;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    // The viewport stays in unscaled units because cairo_scale already enlarges the drawing;
    // multiplying here too would apply the scale twice.
    RsvgRectangle viewport{0, 0, wd, hd};
    bool ok = rsvg_handle_render_document(handle, cr, &viewport, &err);
    if (!ok) {
        eng::LogError("%s: cannot render svg: %s", path.c_str(), err ? err->message : "unknown error");
        if (err) g_error_free(err);
    }
    cairo_destroy(cr);
    g_object_unref(handle);
    if (ok) {
        // Pending drawing must reach memory before the pixels are read directly.
        cairo_surface_flush(surface);
        const unsigned char* src = cairo_image_surface_get_data(surface);
        int stride = cairo_image_surface_get_stride(surface);
        out = Image(w, h);
        for (int y = 0; y < h; ++y) {
            // Rows are stepped by Cairo's stride, which may include padding. Each pixel is a
            // native-endian 32-bit word with alpha in the top byte, so shifts work on any byte
            // order.
            const uint32_t* row = reinterpret_cast<const uint32_t*>(src + static_cast<size_t>(y) * stride);
            for (int x = 0; x < w; ++x) {
                uint32_t p = row[x];
                uint32_t a = p >> 24;
                uint8_t* d = out.pixel(x, y);
                d[3] = static_cast<uint8_t>(a);
                // Also keeps the divisions below from dividing by zero.
                if (a == 0) {
                    d[0] = d[1] = d[2] = 0;
                    continue;
                }
                // Cairo stores premultiplied colour; SDL expects straight alpha.
                uint32_t r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
                // Adding a / 2 rounds to nearest: red 64 at alpha 128 gives (16320 + 64) / 128 =
                // 128.
                d[0] = static_cast<uint8_t>(std::min<uint32_t>(255, (r * 255 + a / 2) / a));
                d[1] = static_cast<uint8_t>(std::min<uint32_t>(255, (g * 255 + a / 2) / a));
                d[2] = static_cast<uint8_t>(std::min<uint32_t>(255, (b * 255 + a / 2) / a));
            }
        }
    }
    cairo_surface_destroy(surface);
    return ok;
}

} // namespace assetkit
