#include "tools/assetc/AtlasPlist.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/base/Log.h"
#include "tools/assetc/Plist.h"

namespace assetkit {

const AtlasFrame* AtlasData::find(const std::string& name) const {
    for (const AtlasFrame& f : frames)
        if (f.name == name) return &f;
    return nullptr;
}

namespace {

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

PixelRect toRect(double x, double y, double w, double h) {
    return PixelRect{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)),
                     static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h))};
}

} // namespace

std::string AtlasPlist::write(const AtlasData& atlas) {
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
        o << "        <key>" << Plist::escape(f->name) << "</key>\n        <dict>\n";
        o << "            <key>frame</key>\n            <string>" << rectText(f->frame) << "</string>\n";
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
      << Plist::escape(atlas.textureFileName) << "</string>\n    </dict>\n</dict>\n</plist>\n";
    return o.str();
}

bool AtlasPlist::writeFile(const std::string& path, const AtlasData& atlas) {
    std::string tmp = path + ".tmp";
    {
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

bool AtlasPlist::read(const std::string& xml, const std::string& what, AtlasData& out) {
    out = AtlasData{};
    PlistValue root;
    std::string err;
    if (!Plist::parse(xml, root, err)) {
        eng::LogError("atlas %s: %s", what.c_str(), err.c_str());
        return false;
    }
    const PlistValue* frames = root.find("frames");
    if (root.type != PlistValue::Type::Dict || !frames || frames->type != PlistValue::Type::Dict) {
        eng::LogError("atlas %s: no frames dictionary", what.c_str());
        return false;
    }
    if (const PlistValue* meta = root.find("metadata")) {
        if (const PlistValue* t = meta->find("textureFileName")) out.textureFileName = t->text;
        if (const PlistValue* s = meta->find("size")) {
            double w = 0, h = 0;
            if (Plist::parsePair(s->text, w, h)) {
                out.width = static_cast<int>(w);
                out.height = static_cast<int>(h);
            }
        }
    }
    for (auto& [name, v] : frames->dict) {
        AtlasFrame f;
        f.name = name;
        const PlistValue* frame = v.find("frame");
        if (!frame) frame = v.find("textureRect");
        const PlistValue* rotated = v.find("rotated");
        if (!rotated) rotated = v.find("textureRotated");
        const PlistValue* size = v.find("sourceSize");
        if (!size) size = v.find("spriteSourceSize");
        const PlistValue* offset = v.find("offset");
        if (!offset) offset = v.find("spriteOffset");
        double x, y, w, h, sw, sh;
        if (!frame || !Plist::parseRect(frame->text, x, y, w, h) || !size ||
            !Plist::parsePair(size->text, sw, sh)) {
            eng::LogError("atlas %s: frame %s lacks frame or sourceSize", what.c_str(), name.c_str());
            return false;
        }
        f.frame = toRect(x, y, w, h);
        f.rotated = rotated && rotated->type == PlistValue::Type::Bool && rotated->boolean;
        f.sourceW = static_cast<int>(std::lround(sw));
        f.sourceH = static_cast<int>(std::lround(sh));
        double cx, cy, cw, ch;
        if (const PlistValue* scr = v.find("sourceColorRect");
            scr && Plist::parseRect(scr->text, cx, cy, cw, ch)) {
            f.sourceColor = toRect(cx, cy, cw, ch);
        } else {
            // Derive the trimmed rectangle from the offset (y up) when the file has none.
            double ox = 0, oy = 0;
            if (offset) Plist::parsePair(offset->text, ox, oy);
            f.sourceColor = toRect(sw / 2.0 + ox - w / 2.0, sh / 2.0 - oy - h / 2.0, w, h);
        }
        out.frames.push_back(std::move(f));
    }
    return true;
}

} // namespace assetkit
