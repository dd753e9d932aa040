/*
 * Turns an atlas description in memory into property list text and back. Writing derives each
 * frame's centre offset from its trimmed rectangle; reading lets the engine's sheet parser do the
 * work, then derives the rectangle back from the offset. The two directions therefore have to
 * agree on the same geometry: AtlasFrame counts y downwards, the offset in the file upwards. File
 * output goes to a temporary name first and is renamed over the target once the text is written.
 */
#include "tools/assetc/AtlasPlist.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/render/SpriteSheet.h"

namespace assetkit {

// Linear scan that returns the first match, or null when there is none. The pointer leads into
// frames, so it is valid only until that vector changes.
const AtlasFrame* AtlasData::find(const std::string& name) const {
    for (const AtlasFrame& f : frames)
        if (f.name == name) return &f;
    return nullptr;
}

namespace {

// A value within 1e-9 of a whole number prints as an integer, so -1.0 gives "-1" and negative zero
// gives "0". Half-pixel offsets such as -1.5 go through %g.
std::string num(double v) {
    if (std::fabs(v - std::round(v)) < 1e-9) return std::to_string(static_cast<long long>(std::llround(v)));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

std::string rectText(const PixelRect& r) {
    return "{{" + std::to_string(r.x) + "," + std::to_string(r.y) + "},{" + std::to_string(r.w) + "," +
           std::to_string(r.h) + "}}";
}

// XML text for the writer (the engine's reader turns the entities back).
std::string escape(const std::string& s) {
    std::string out;
    // Each input byte is looked at once, so the ampersand of an entity just added is not escaped
    // again, and UTF-8 sequences pass through unchanged.
    for (char c : s) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// lround rounds halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
PixelRect toRect(double x, double y, double w, double h) {
    return PixelRect{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)),
                     static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h))};
}

} // namespace

std::string AtlasPlist::write(const AtlasData& atlas) {
    // Pointers are sorted instead of frames, so the caller's atlas keeps its order.
    std::vector<const AtlasFrame*> sorted;
    for (const AtlasFrame& f : atlas.frames)
        sorted.push_back(&f);
    std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->name < b->name; });
    std::ostringstream o;
    o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">\n<dict>\n    <key>frames</key>\n    <dict>\n";
    for (const AtlasFrame* f : sorted) {
        o << "        <key>" << escape(f->name) << "</key>\n        <dict>\n";
        o << "            <key>frame</key>\n            <string>" << rectText(f->frame) << "</string>\n";
        // For a 10 x 10 source trimmed to x 2, y 1, w 4, h 6 the offset is {2 + 2 - 5, 5 - (1 +
        // 3)}, written as {-1,1}.
        o << "            <key>offset</key>\n            <string>{" << num(f->offsetX()) << ","
          << num(f->offsetY()) << "}</string>\n";
        o << "            <key>rotated</key>\n            " << (f->rotated ? "<true/>" : "<false/>") << "\n";
        o << "            <key>sourceColorRect</key>\n            <string>" << rectText(f->sourceColor)
          << "</string>\n";
        o << "            <key>sourceSize</key>\n            <string>{" << f->sourceW << "," << f->sourceH
          << "}</string>\n";
        o << "        </dict>\n";
    }
    o << "    </dict>\n    <key>metadata</key>\n    <dict>\n"
         "        <key>format</key>\n        <integer>2</integer>\n"
         "        <key>size</key>\n        <string>{"
      << atlas.width << "," << atlas.height
      << "}</string>\n"
         "        <key>textureFileName</key>\n        <string>"
      << escape(atlas.textureFileName) << "</string>\n    </dict>\n</dict>\n</plist>\n";
    return o.str();
}

bool AtlasPlist::writeFile(const std::string& path, const AtlasData& atlas) {
    std::string tmp = path + ".tmp";
    {
        // The inner scope closes the stream before the rename below moves the file into place.
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        f << write(atlas);
        if (!f.good()) {
            eng::LogError("cannot write %s", tmp.c_str());
            return false;
        }
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        eng::LogError("cannot rename %s", tmp.c_str());
        return false;
    }
    return true;
}

// If the file cannot be opened, out keeps its old contents; from there on read clears it first.
bool AtlasPlist::readFile(const std::string& path, AtlasData& out) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        eng::LogError("cannot open atlas %s", path.c_str());
        return false;
    }
    std::stringstream ss;
    ss << f.rdbuf();
    return read(ss.str(), path, out);
}

// Both false returns come before any field is filled, so a failed parse leaves out empty.
bool AtlasPlist::read(const std::string& xml, const std::string& what, AtlasData& out) {
    // The game's own sheet reader, so the tools see the frames the game will see.
    out = AtlasData{};
    eng::SpriteSheet sheet;
    if (!eng::ReadSpriteSheet(xml, what, sheet)) return false;
    // The game skips a frame it cannot read; for the tools that makes the atlas broken.
    if (!sheet.badFrames.empty()) return false;
    out.textureFileName = sheet.textureFileName;
    out.width = static_cast<int>(sheet.textureSize.width);
    out.height = static_cast<int>(sheet.textureSize.height);
    for (const eng::SheetFrame& s : sheet.frames) {
        AtlasFrame f;
        f.name = s.name;
        // Reverses the offset sum of write: with a 10 x 10 source, a 4 x 6 rectangle and offset
        // {-1,1}, the corner comes out as 5 - 1 - 2 = 2 and 5 - 1 - 3 = 1.
        const double w = s.rect.size.width, h = s.rect.size.height;
        const double sw = s.original.width, sh = s.original.height;
        f.frame = toRect(s.rect.origin.x, s.rect.origin.y, w, h);
        f.rotated = s.rotated;
        f.sourceW = static_cast<int>(std::lround(sw));
        f.sourceH = static_cast<int>(std::lround(sh));
        // The trimmed rectangle where the game puts it: from the offset (y up).
        f.sourceColor = toRect(sw / 2.0 + s.offset.x - w / 2.0, sh / 2.0 - s.offset.y - h / 2.0, w, h);
        out.frames.push_back(std::move(f));
    }
    return true;
}

} // namespace assetkit
