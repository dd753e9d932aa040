#include "tools/assetc/ContactSheet.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>

#include "engine/base/Log.h"
#include "tools/assetc/ArmaturePose.h"
#include "tools/assetc/AtlasPlist.h"
#include "tools/assetc/Image.h"

namespace fs = std::filesystem;

namespace assetkit {

namespace {

using SurfacePtr = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

// The frame's untrimmed picture as a premultiplied cairo surface.
SurfacePtr frameSurface(const Image& tex, const AtlasFrame& f) {
    int w = std::max(1, f.sourceW), h = std::max(1, f.sourceH);
    SurfacePtr s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h), cairo_surface_destroy);
    unsigned char* data = cairo_image_surface_get_data(s.get());
    int stride = cairo_image_surface_get_stride(s.get());
    for (int y = 0; y < f.sourceColor.h; ++y)
        for (int x = 0; x < f.sourceColor.w; ++x) {
            // Rotated frames are stored turned 90 degrees clockwise.
            int tx = f.rotated ? f.frame.x + (f.sourceColor.h - 1 - y) : f.frame.x + x;
            int ty = f.rotated ? f.frame.y + x : f.frame.y + y;
            int dx = f.sourceColor.x + x, dy = f.sourceColor.y + y;
            if (tx < 0 || ty < 0 || tx >= tex.width() || ty >= tex.height() || dx >= w || dy >= h) continue;
            const uint8_t* p = tex.pixel(tx, ty);
            uint32_t a = p[3];
            uint32_t v = (a << 24) | ((p[0] * a / 255) << 16) | ((p[1] * a / 255) << 8) | (p[2] * a / 255);
            *reinterpret_cast<uint32_t*>(data + static_cast<size_t>(dy) * stride + dx * 4) = v;
        }
    cairo_surface_mark_dirty(s.get());
    return s;
}

void checker(cairo_t* cr, double x, double y, double w, double h) {
    for (int j = 0; j * 8 < h; ++j)
        for (int i = 0; i * 8 < w; ++i) {
            double g = ((i + j) & 1) ? 0.55 : 0.45;
            cairo_set_source_rgb(cr, g, g, g);
            cairo_rectangle(cr, x + i * 8, y + j * 8, std::min(8.0, w - i * 8), std::min(8.0, h - j * 8));
            cairo_fill(cr);
        }
}

void label(cairo_t* cr, double x, double y, const std::string& text) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 10);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, text.c_str());
}

bool loadAtlas(const std::string& assetDir, const std::string& plistRel, AtlasData& atlas, Image& tex) {
    if (!AtlasPlist::readFile((fs::path(assetDir) / plistRel).string(), atlas)) return false;
    fs::path texPath = fs::path(assetDir) / fs::path(plistRel).parent_path() / atlas.textureFileName;
    return Image::loadPng(texPath.string(), tex);
}

bool save(cairo_surface_t* s, const std::string& outPng) {
    std::error_code ec;
    fs::create_directories(fs::path(outPng).parent_path(), ec);
    if (cairo_surface_write_to_png(s, outPng.c_str()) != CAIRO_STATUS_SUCCESS) {
        eng::LogError("cannot write %s", outPng.c_str());
        return false;
    }
    return true;
}

} // namespace

bool ContactSheet::atlasSheet(const std::string& assetDir, const std::string& plistRel,
                              const std::string& outPng) {
    AtlasData atlas;
    Image tex;
    if (!loadAtlas(assetDir, plistRel, atlas, tex)) return false;
    std::sort(atlas.frames.begin(), atlas.frames.end(), [](auto& a, auto& b) { return a.name < b.name; });
    const int cols = std::clamp(static_cast<int>(std::ceil(std::sqrt(atlas.frames.size()))), 1, 10);
    int cell = 96;
    for (const AtlasFrame& f : atlas.frames)
        cell = std::max({cell, f.sourceW + 8, f.sourceH + 8});
    cell = std::min(cell, 320);
    int rows = (static_cast<int>(atlas.frames.size()) + cols - 1) / cols;
    int cellH = cell + 16;
    SurfacePtr sheet(cairo_image_surface_create(CAIRO_FORMAT_RGB24, cols * cell, std::max(1, rows * cellH)),
                     cairo_surface_destroy);
    cairo_t* cr = cairo_create(sheet.get());
    cairo_set_source_rgb(cr, 0.15, 0.15, 0.15);
    cairo_paint(cr);
    for (size_t i = 0; i < atlas.frames.size(); ++i) {
        const AtlasFrame& f = atlas.frames[i];
        double x = (i % cols) * cell, y = (i / cols) * cellH;
        double scale = std::min(1.0, (cell - 8.0) / std::max(f.sourceW, f.sourceH));
        double w = f.sourceW * scale, h = f.sourceH * scale;
        double ox = x + (cell - w) / 2, oy = y + (cell - h) / 2;
        checker(cr, ox, oy, w, h);
        SurfacePtr pic = frameSurface(tex, f);
        cairo_save(cr);
        cairo_translate(cr, ox, oy);
        cairo_scale(cr, scale, scale);
        cairo_set_source_surface(cr, pic.get(), 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        label(cr, x + 4, y + cell + 11,
              f.name + " " + std::to_string(f.sourceW) + "x" + std::to_string(f.sourceH));
    }
    cairo_destroy(cr);
    return save(sheet.get(), outPng);
}

bool ContactSheet::armatureSheet(const std::string& assetDir, const std::string& jsonRel,
                                 const std::string& plistRel, const std::string& outPng) {
    AtlasData atlas;
    Image tex;
    if (!loadAtlas(assetDir, plistRel, atlas, tex)) return false;
    ArmaturePose arm;
    if (!arm.load((fs::path(assetDir) / jsonRel).string())) {
        eng::LogError("cannot read armature file %s", jsonRel.c_str());
        return false;
    }
    std::map<std::string, SurfacePtr> pics;
    for (const AtlasFrame& f : atlas.frames)
        pics.emplace(f.name, frameSurface(tex, f));
    // One row per animation (and one for the rest pose), five poses across.
    struct Row {
        std::string armature, title;
        int anim;
        double duration;
    };
    std::vector<Row> rows;
    double extent = 60;
    for (const std::string& name : arm.armatureNames()) {
        rows.push_back({name, name + " rest", -1, 0});
        std::vector<ArmatureAnimInfo> anims = arm.animations(name);
        for (size_t i = 0; i < anims.size(); ++i)
            rows.push_back({name, name + " " + std::to_string(i) + " " + anims[i].name, static_cast<int>(i),
                            anims[i].duration});
        for (const BonePose& b : arm.pose(name, -1, 0))
            extent = std::max({extent, std::fabs(b.tx) * 2 + 80, std::fabs(b.ty) * 2 + 80});
    }
    const int poses = 5, cell = static_cast<int>(std::min(400.0, extent)), cellH = cell + 16;
    SurfacePtr sheet(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, poses * cell, std::max<int>(1, rows.size() * cellH)),
        cairo_surface_destroy);
    cairo_t* cr = cairo_create(sheet.get());
    cairo_set_source_rgb(cr, 0.2, 0.24, 0.18);
    cairo_paint(cr);
    for (size_t r = 0; r < rows.size(); ++r) {
        for (int k = 0; k < poses; ++k) {
            double t = rows[r].anim < 0 ? 0 : rows[r].duration * k / (poses - 1);
            double cx = k * cell + cell / 2.0, cy = r * cellH + cell / 2.0;
            cairo_save(cr);
            // Design space is y up; cairo is y down.
            cairo_matrix_t flip;
            cairo_matrix_init(&flip, 1, 0, 0, -1, cx, cy);
            cairo_set_matrix(cr, &flip);
            for (const BonePose& b : arm.pose(rows[r].armature, rows[r].anim, t)) {
                auto it = pics.find(b.frame);
                if (b.frame.empty() || it == pics.end()) continue;
                int w = cairo_image_surface_get_width(it->second.get());
                int h = cairo_image_surface_get_height(it->second.get());
                cairo_save(cr);
                cairo_matrix_t m;
                cairo_matrix_init(&m, b.a, b.b, b.c, b.d, b.tx, b.ty);
                cairo_transform(cr, &m);
                cairo_translate(cr, -b.pivotX * w, (1 - b.pivotY) * h);
                cairo_scale(cr, 1, -1);
                cairo_set_source_surface(cr, it->second.get(), 0, 0);
                cairo_paint_with_alpha(cr, b.opacity);
                cairo_restore(cr);
            }
            cairo_restore(cr);
            char t_text[32];
            std::snprintf(t_text, sizeof t_text, " t=%.2f", t);
            label(cr, k * cell + 4, r * cellH + cell + 11, (k == 0 ? rows[r].title : std::string()) + t_text);
        }
    }
    cairo_destroy(cr);
    return save(sheet.get(), outPng);
}

} // namespace assetkit
