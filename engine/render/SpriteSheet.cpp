/*
 * Turns a sprite-sheet property list into frame records, and works out whether a frame fits a
 * texture and which image file the sheet draws from. The text overload parses the XML and hands
 * the tree to the other one, which reads the metadata first because the format number decides
 * which keys readFrame looks up. A bad frame does not fail the sheet, so a true result can still
 * come with frames left out.
 */
#include "engine/render/SpriteSheet.h"

#include "engine/base/Log.h"
#include "engine/render/Plist.h"

namespace eng {

namespace {

// One frame as its format stores it; false when its rectangle is missing or empty.
bool readFrame(const PlistValue& f, int format, SheetFrame& out) {
    // An alias into `out`: a frame that fails leaves `out` partly filled, and the caller must
    // discard it.
    Rect& rect = out.rect;
    bool ok = true;
    if (format == 0) {
        rect = {f.getFloat("x"), f.getFloat("y"), f.getFloat("width"), f.getFloat("height")};
        out.offset = {f.getFloat("offsetX"), f.getFloat("offsetY")};
        out.original = {f.getFloat("originalWidth"), f.getFloat("originalHeight")};
    } else if (format == 3) {
        // The rectangle and the source size are both required here, while an offset that fails to
        // parse does not reject the frame.
        ok = PlistValue::parseRect(f.getString("textureRect"), rect) &&
             PlistValue::parseSize(f.getString("spriteSourceSize"), out.original);
        PlistValue::parseVec2(f.getString("spriteOffset"), out.offset);
        out.rotated = f.getBool("textureRotated");
    } else {
        ok = PlistValue::parseRect(f.getString("frame"), rect);
        PlistValue::parseVec2(f.getString("offset"), out.offset);
        if (!PlistValue::parseSize(f.getString("sourceSize"), out.original)) out.original = rect.size;
        // A "rotated" key is honoured in format 2 only; format 1 ignores it.
        out.rotated = format == 2 && f.getBool("rotated");
    }
    if (!ok || rect.size.width <= 0 || rect.size.height <= 0 || rect.origin.x < 0 || rect.origin.y < 0)
        return false;
    // One short side replaces both: a 40x30 rectangle with an original of 64x20 ends up as 40x30,
    // not 64x30.
    if (out.original.width < rect.size.width || out.original.height < rect.size.height)
        out.original = rect.size;
    return true;
}

} // namespace

bool ReadSpriteSheet(const PlistValue& root, const std::string& source, SpriteSheet& out) {
    // Cleared before any check, so a reused `out` carries nothing over even when the read fails.
    out = SpriteSheet{};
    const PlistValue* frames = root.isDict() ? root.get("frames") : nullptr;
    if (!frames || !frames->isDict()) {
        LogError("sprite sheet '%s' has no frames dictionary", source.c_str());
        return false;
    }
    if (const PlistValue* meta = root.get("metadata")) {
        out.format = meta->getInt("format", 0);
        out.textureFileName = meta->getString("textureFileName");
        if (out.textureFileName.empty()) out.textureFileName = meta->getString("realTextureFileName");
        PlistValue::parseSize(meta->getString("size"), out.textureSize);
    }
    // A sheet without metadata passes as format 0, the struct's default.
    if (out.format < 0 || out.format > 3) {
        LogError("sprite sheet '%s': unsupported format %d", source.c_str(), out.format);
        return false;
    }
    out.frames.reserve(frames->dict().size());
    for (const auto& [name, f] : frames->dict()) {
        SheetFrame frame;
        frame.name = name;
        if (!f.isDict() || !readFrame(f, out.format, frame)) {
            LogError("sprite sheet '%s': frame '%s' is malformed", source.c_str(), name.c_str());
            out.badFrames.push_back(name);
            continue;
        }
        out.frames.push_back(std::move(frame));
    }
    return true;
}

bool ReadSpriteSheet(const std::string& xml, const std::string& source, SpriteSheet& out) {
    PlistValue root;
    std::string err;
    if (!PlistValue::parse(xml, root, err)) {
        out = SpriteSheet{};
        LogError("sprite sheet '%s' is malformed: %s", source.c_str(), err.c_str());
        return false;
    }
    return ReadSpriteSheet(root, source, out);
}

bool SheetFrameFits(const SheetFrame& f, float texW, float texH) {
    // The rectangle keeps its unturned size, so a rotated frame swaps sides: 100x40 stored at x =
    // 30 ends at 70, not 130.
    const float occW = f.rotated ? f.rect.size.height : f.rect.size.width;
    const float occH = f.rotated ? f.rect.size.width : f.rect.size.height;
    // Half a pixel of slack for packers that write fractional sizes.
    return f.rect.origin.x >= 0 && f.rect.origin.y >= 0 && f.rect.origin.x + occW <= texW + 0.5f &&
           f.rect.origin.y + occH <= texH + 0.5f;
}

std::string SheetTexturePath(const std::string& plistPath, const std::string& textureFileName) {
    const size_t slash = plistPath.rfind('/');
    if (!textureFileName.empty())
        return (slash == std::string::npos ? std::string() : plistPath.substr(0, slash + 1)) +
               textureFileName;
    const size_t dot = plistPath.rfind('.');
    // A dot before the last slash belongs to a directory name: "ui.v2/sheet" becomes
    // "ui.v2/sheet.png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return plistPath + ".png";
    return plistPath.substr(0, dot) + ".png";
}

} // namespace eng
