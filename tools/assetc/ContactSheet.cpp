/*
 * Draws labelled PNG overviews of compiled atlases and armatures with cairo. Both kinds load the
 * plist and its texture, then rebuild each frame at its untrimmed size as a separate surface. An
 * atlas sheet measures its labels, lays out cells from them and draws one frame per cell. An
 * armature sheet first poses every animation to find the space it needs, then poses it again to
 * draw. Measuring has to come before drawing in both, because the size of the output surface is
 * fixed when it is created.
 */
#include "tools/assetc/ContactSheet.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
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
    // Cairo hands out a new image surface filled with transparent pixels, so the trimmed border
    // needs no work. The minimum of 1 keeps a frame without a size drawable.
    int w = std::max(1, f.sourceW), h = std::max(1, f.sourceH);
    SurfacePtr s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h), cairo_surface_destroy);
    unsigned char* data = cairo_image_surface_get_data(s.get());
    int stride = cairo_image_surface_get_stride(s.get());
    // Walks the trimmed rectangle in source coordinates and looks up each texel. For a rotated 4 x
    // 6 frame at (100,50), source pixel (0,0) is read from (105,50) and pixel (3,5) from (100,53).
    for (int y = 0; y < f.sourceColor.h; ++y)
        for (int x = 0; x < f.sourceColor.w; ++x) {
            // Rotated frames are stored turned 90 degrees clockwise.
            int tx = f.rotated ? f.frame.x + (f.sourceColor.h - 1 - y) : f.frame.x + x;
            int ty = f.rotated ? f.frame.y + x : f.frame.y + y;
            int dx = f.sourceColor.x + x, dy = f.sourceColor.y + y;
            // Skips texels outside the texture and targets past the right or bottom edge, which a
            // plist that doesn't match its texture can produce.
            if (tx < 0 || ty < 0 || tx >= tex.width() || ty >= tex.height() || dx >= w || dy >= h) continue;
            const uint8_t* p = tex.pixel(tx, ty);
            uint32_t a = p[3];
            // ARGB32 is one native-endian word with alpha in the top byte and colours multiplied
            // by it: red 255, green 128 at alpha 128 is stored as red 128, green 64.
            uint32_t v = (a << 24) | ((p[0] * a / 255) << 16) | ((p[1] * a / 255) << 8) | (p[2] * a / 255);
            *reinterpret_cast<uint32_t*>(data + static_cast<size_t>(dy) * stride + dx * 4) = v;
        }
    // The pixels were written behind cairo's back, so it has to be told before the surface is used
    // as a source.
    cairo_surface_mark_dirty(s.get());
    return s;
}

// Backdrop of 8-pixel squares that makes transparent areas visible. The last column and row are
// cut to the area: a width of 20 gives squares of 8, 8 and 4.
void checker(cairo_t* cr, double x, double y, double w, double h) {
    for (int j = 0; j * 8 < h; ++j)
        for (int i = 0; i * 8 < w; ++i) {
            double g = ((i + j) & 1) ? 0.55 : 0.45;
            cairo_set_source_rgb(cr, g, g, g);
            cairo_rectangle(cr, x + i * 8, y + j * 8, std::min(8.0, w - i * 8), std::min(8.0, h - j * 8));
            cairo_fill(cr);
        }
}

constexpr double kFontSize = 10;

void font(cairo_t* cr) {
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, kFontSize);
}

// Sets the font itself, so the result matches what label draws whatever font cr had before. The
// advance is measured, not the inked width.
double textWidth(cairo_t* cr, const std::string& text) {
    font(cr);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    return e.x_advance;
}

// The text shortened in the middle ("Public_Btn_…_P.png") until it fits maxWidth.
std::string fitted(cairo_t* cr, const std::string& text, double maxWidth) {
    if (textWidth(cr, text) <= maxWidth) return text;
    static const std::string kEllipsis = "\u2026";
    // Drops one more byte per round and gives the head the odd one: "abcdefgh" with cut 3 keeps 5,
    // as "abc" + ellipsis + "gh". If nothing fits, the bare ellipsis is returned without a width
    // check.
    for (size_t cut = 1; cut < text.size(); ++cut) {
        size_t keep = text.size() - cut, head = (keep + 1) / 2, tail = keep - head;
        std::string s = text.substr(0, head) + kEllipsis + text.substr(text.size() - tail);
        if (textWidth(cr, s) <= maxWidth) return s;
    }
    return kEllipsis;
}

// A label line kept inside its cell (clipped there, shortened if it must be).
void label(cairo_t* cr, double x, double y, double cellX, double cellW, const std::string& text) {
    // y is the baseline; the clip reaches from 12 above it to 4 below. Save and restore keep the
    // clip from affecting later drawing.
    cairo_save(cr);
    cairo_rectangle(cr, cellX, y - kFontSize - 2, cellW, kFontSize + 6);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    font(cr);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, fitted(cr, text, cellX + cellW - x - 2).c_str());
    cairo_restore(cr);
}

// The texture name in a plist is relative to the folder of that plist, not to assetDir.
bool loadAtlas(const std::string& assetDir, const std::string& plistRel, AtlasData& atlas, Image& tex) {
    if (!AtlasPlist::readFile((fs::path(assetDir) / plistRel).string(), atlas)) return false;
    fs::path texPath = fs::path(assetDir) / fs::path(plistRel).parent_path() / atlas.textureFileName;
    return Image::loadPng(texPath.string(), tex);
}

bool save(cairo_surface_t* s, const std::string& outPng) {
    std::error_code ec;
    // The error code is ignored here because a missing folder makes the PNG write below fail, and
    // that is reported.
    fs::create_directories(fs::path(outPng).parent_path(), ec);
    if (cairo_surface_write_to_png(s, outPng.c_str()) != CAIRO_STATUS_SUCCESS) {
        eng::LogError("cannot write %s", outPng.c_str());
        return false;
    }
    return true;
}

} // namespace

// Places cells in input order, so result i belongs to sizes[i]. A missing label width counts as 0.
std::vector<SheetCell> ContactSheet::layoutCells(const std::vector<std::pair<int, int>>& sizes,
                                                 const std::vector<double>& labelWidths, int sheetWidth) {
    std::vector<SheetCell> cells;
    cells.reserve(sizes.size());
    const double W = std::max(sheetWidth, kMinCell);
    double x = 0, y = 0, rowH = 0;
    for (size_t i = 0; i < sizes.size(); ++i) {
        // The minimum of 1 avoids a division by zero in the scale.
        const double w = std::max(1, sizes[i].first), h = std::max(1, sizes[i].second);
        SheetCell c;
        // Pictures are only ever shrunk. At a sheet width of 1024, a 2000 x 100 picture gets 1016
        // / 2000 = 0.508.
        c.scale = std::min({1.0, (W - 8) / w, kMaxPictureHeight / h});
        const double label = i < labelWidths.size() ? labelWidths[i] : 0;
        // A 40 x 40 picture with a 150 wide label gets a cell of 158 x 96: the label sets the
        // width, the minimum of 68 plus 28 for the labels the height. A label wider than the sheet
        // is capped here and shortened when drawn.
        c.w = std::min(W, std::ceil(std::max({static_cast<double>(kMinCell), w * c.scale + 8, label + 8})));
        c.h =
            std::ceil(std::max(static_cast<double>(kMinCell) - kLabelHeight, h * c.scale + 8)) + kLabelHeight;
        // A row's height is known only once it is full, so y moves on by the tallest cell at the
        // wrap. No cell is wider than W, so one at x 0 always fits.
        if (x > 0 && x + c.w > W) {
            x = 0;
            y += rowH;
            rowH = 0;
        }
        c.x = x;
        c.y = y;
        x += c.w;
        rowH = std::max(rowH, c.h);
        cells.push_back(c);
    }
    return cells;
}

bool ContactSheet::atlasSheet(const std::string& assetDir, const std::string& plistRel,
                              const std::string& outPng) {
    AtlasData atlas;
    Image tex;
    if (!loadAtlas(assetDir, plistRel, atlas, tex)) return false;
    // Has to happen before measuring: sizes, labels, dims and cells are all matched to
    // atlas.frames by index.
    std::sort(atlas.frames.begin(), atlas.frames.end(), [](auto& a, auto& b) { return a.name < b.name; });
    // Measure the labels first: they size the cells.
    SurfacePtr probe(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1), cairo_surface_destroy);
    // Text can only be measured through a context, and a 1 x 1 surface is enough for that.
    cairo_t* pc = cairo_create(probe.get());
    std::vector<std::pair<int, int>> sizes;
    std::vector<double> labels;
    std::vector<std::string> dims;
    for (const AtlasFrame& f : atlas.frames) {
        sizes.emplace_back(f.sourceW, f.sourceH);
        dims.push_back(std::to_string(f.sourceW) + " x " + std::to_string(f.sourceH));
        labels.push_back(std::max(textWidth(pc, f.name), textWidth(pc, dims.back())));
    }
    cairo_destroy(pc);
    const std::vector<SheetCell> cells = layoutCells(sizes, labels);
    // The starting values give an atlas without frames a valid surface of 96 x 1.
    double width = kMinCell, height = 1;
    for (const SheetCell& c : cells) {
        width = std::max(width, c.x + c.w);
        height = std::max(height, c.y + c.h);
    }
    SurfacePtr sheet(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(width), static_cast<int>(height)),
        cairo_surface_destroy);
    cairo_t* cr = cairo_create(sheet.get());
    cairo_set_source_rgb(cr, 0.15, 0.15, 0.15);
    cairo_paint(cr);
    for (size_t i = 0; i < atlas.frames.size(); ++i) {
        const AtlasFrame& f = atlas.frames[i];
        const SheetCell& c = cells[i];
        const double w = f.sourceW * c.scale, h = f.sourceH * c.scale;
        const double picH = c.h - kLabelHeight;
        // Centres the scaled picture in the part of the cell above the label strip.
        const double ox = c.x + (c.w - w) / 2, oy = c.y + (picH - h) / 2;
        checker(cr, ox, oy, w, h);
        SurfacePtr pic = frameSurface(tex, f);
        cairo_save(cr);
        cairo_translate(cr, ox, oy);
        cairo_scale(cr, c.scale, c.scale);
        cairo_set_source_surface(cr, pic.get(), 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        label(cr, c.x + 4, c.y + picH + 10, c.x, c.w, f.name);
        // The percentage is cut off, not rounded: 0.508 shows as 50%. The cell was measured
        // without this suffix, so label may have to shorten the line.
        label(cr, c.x + 4, c.y + picH + 22, c.x, c.w,
              dims[i] + (c.scale < 1 ? " (shown at " + std::to_string(static_cast<int>(c.scale * 100)) + "%)"
                                     : ""));
    }
    cairo_destroy(cr);
    return save(sheet.get(), outPng);
}

// Each row is posed twice, once to measure and once to draw. Both passes need the same times,
// pivots and skipped bones, otherwise art can be clipped at the cell edge.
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
    // Each frame is converted once and shared by all poses that show it.
    std::map<std::string, SurfacePtr> pics;
    for (const AtlasFrame& f : atlas.frames)
        pics.emplace(f.name, frameSurface(tex, f));
    // One row per animation (and one for the rest pose), five poses across.
    struct Row {
        std::string armature, title;
        // -1 stands for the rest pose, whose duration is 0.
        int anim;
        double duration;
    };
    std::vector<Row> rows;
    for (const std::string& name : arm.armatureNames()) {
        rows.push_back({name, name + " rest", -1, 0});
        std::vector<ArmatureAnimInfo> anims = arm.animations(name);
        for (size_t i = 0; i < anims.size(); ++i)
            rows.push_back({name, name + " " + std::to_string(i) + " " + anims[i].name, static_cast<int>(i),
                            anims[i].duration});
    }
    constexpr int poses = 5;
    constexpr double kTitleH = 16, kTimeH = 16, kMaxCell = 520, kMinCellSide = 90;
    // The first and last poses fall on the two ends of the animation: a duration of 2 gives 0,
    // 0.5, 1, 1.5 and 2.
    auto timeAt = [](const Row& row, int k) { return row.anim < 0 ? 0.0 : row.duration * k / (poses - 1); };
    // Each armature's cell fits the pictures of all its poses (wide art gets a wide cell).
    struct Box {
        // Starts at the origin, so the armature's own origin is always inside the box, even if no
        // picture touches it.
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };
    std::map<std::string, Box> boxes;
    // The box covers every animation of an armature, so all its rows share one scale and can be
    // compared.
    for (const Row& row : rows) {
        Box& bx = boxes[row.armature];
        for (int k = 0; k < poses; ++k)
            for (const BonePose& b : arm.pose(row.armature, row.anim, timeAt(row, k))) {
                auto it = pics.find(b.frame);
                if (b.frame.empty() || it == pics.end()) continue;
                const double w = cairo_image_surface_get_width(it->second.get());
                const double h = cairo_image_surface_get_height(it->second.get());
                for (double u : {0.0, 1.0})
                    for (double v : {0.0, 1.0}) {
                        // Corners relative to the pivot, which is a fraction of the picture: width
                        // 40 and pivotX 0.5 give -20 and 20. All four are transformed, since a
                        // rotated bone can have any of them outermost.
                        const double px = (u - b.pivotX) * w, py = (v - b.pivotY) * h;
                        const double X = b.a * px + b.c * py + b.tx, Y = b.b * px + b.d * py + b.ty;
                        bx.x0 = std::min(bx.x0, X);
                        bx.x1 = std::max(bx.x1, X);
                        bx.y0 = std::min(bx.y0, Y);
                        bx.y1 = std::max(bx.y1, Y);
                    }
            }
    }
    struct Cell {
        double w, h, scale, cx, cy; // cx, cy: the design point at the cell's centre
    };
    std::map<std::string, Cell> cellOf;
    for (auto& [name, bx] : boxes) {
        // Adds a margin of 8 design units per side, which also keeps both divisors at 16 or more.
        const double bw = bx.x1 - bx.x0 + 16, bh = bx.y1 - bx.y0 + 16;
        // A box 1040 wide with its margin gets scale 0.5 and a cell of 520; small armatures are
        // not enlarged.
        const double scale = std::min({1.0, kMaxCell / bw, kMaxCell / bh});
        cellOf[name] = {std::max(kMinCellSide, std::ceil(bw * scale)),
                        std::max(kMinCellSide, std::ceil(bh * scale)), scale, (bx.x0 + bx.x1) / 2,
                        (bx.y0 + bx.y1) / 2};
    }
    double width = 1, height = 0;
    // The sheet is as wide as the widest row and as high as all rows together. The draw loop moves
    // top by the same three heights, so the two sums must stay equal.
    for (const Row& row : rows) {
        const Cell& c = cellOf[row.armature];
        width = std::max(width, poses * c.w);
        height += kTitleH + c.h + kTimeH;
    }
    SurfacePtr sheet(cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(width),
                                                std::max(1, static_cast<int>(height))),
                     cairo_surface_destroy);
    cairo_t* cr = cairo_create(sheet.get());
    cairo_set_source_rgb(cr, 0.2, 0.24, 0.18);
    cairo_paint(cr);
    double top = 0;
    for (const Row& row : rows) {
        const Cell& c = cellOf[row.armature];
        label(cr, 4, top + 12, 0, width, row.title);
        const double cellTop = top + kTitleH;
        for (int k = 0; k < poses; ++k) {
            const double t = timeAt(row, k);
            const double cx = k * c.w + c.w / 2.0, cy = cellTop + c.h / 2.0;
            cairo_save(cr);
            // Clipped while coordinates are still those of the sheet; cairo keeps the clip in
            // place when the matrix is replaced below.
            cairo_rectangle(cr, k * c.w, cellTop, c.w, c.h);
            cairo_clip(cr);
            // Design space is y up; cairo is y down. The poses' box is centred in the cell.
            cairo_matrix_t flip;
            // Maps the design point (c.cx, c.cy) to the cell centre. With scale 0.5, c.cy 40 and
            // cy 200, design y 40 lands at 220 - 20 = 200 and design y 60 at 190, further up.
            cairo_matrix_init(&flip, c.scale, 0, 0, -c.scale, cx - c.cx * c.scale, cy + c.cy * c.scale);
            cairo_set_matrix(cr, &flip);
            for (const BonePose& b : arm.pose(row.armature, row.anim, t)) {
                auto it = pics.find(b.frame);
                if (b.frame.empty() || it == pics.end()) continue;
                int w = cairo_image_surface_get_width(it->second.get());
                int h = cairo_image_surface_get_height(it->second.get());
                cairo_save(cr);
                cairo_matrix_t m;
                cairo_matrix_init(&m, b.a, b.b, b.c, b.d, b.tx, b.ty);
                cairo_transform(cr, &m);
                // Moves to the picture's top left corner relative to the pivot, then flips y again
                // so image rows run downwards. With height 60 and pivotY 0.5 the picture spans 30
                // to -30, as in the measuring pass.
                cairo_translate(cr, -b.pivotX * w, (1 - b.pivotY) * h);
                cairo_scale(cr, 1, -1);
                cairo_set_source_surface(cr, it->second.get(), 0, 0);
                cairo_paint_with_alpha(cr, b.opacity);
                cairo_restore(cr);
            }
            // Drops the clip and the flipped matrix, so the time label is drawn upright in sheet
            // coordinates.
            cairo_restore(cr);
            char t_text[48];
            std::snprintf(t_text, sizeof t_text, "t=%.2f%s", t, c.scale < 1 ? " (scaled)" : "");
            label(cr, k * c.w + 4, cellTop + c.h + 12, k * c.w, c.w, t_text);
        }
        top = cellTop + c.h + kTimeH;
    }
    cairo_destroy(cr);
    return save(sheet.get(), outPng);
}

} // namespace assetkit
