#pragma once
// Sprite-sheet property lists read the one way the game reads them: each frame's
// rectangle, rotation, offset and original size in formats 0 to 3, and the sheet's
// texture. Part of the engine core, so the asset tools see the frames the game sees.

#include "engine/base/Geometry.h"

#include <string>
#include <vector>

namespace eng {

class PlistValue;

struct SheetFrame {
    std::string name;
    Rect rect;            // in the texture, pixels, y down; as stored (unturned) size
    bool rotated = false; // stored turned 90 degrees clockwise
    Vec2 offset;          // centre of the trimmed picture minus the original's centre, y up
    Size original;        // the untrimmed picture, never smaller than rect.size
};

struct SpriteSheet {
    int format = 0;
    std::string textureFileName;        // as the metadata names it; "" when it names none
    Size textureSize;                   // the metadata's size; zero when not given
    std::vector<SheetFrame> frames;     // in name order
    std::vector<std::string> badFrames; // frames that could not be read (each logged)
};

// Reads a parsed sheet; false (logged, naming `source`) when it has no frames
// dictionary or a format other than 0 to 3. Frames that cannot be read are left
// out and named in badFrames.
bool ReadSpriteSheet(const PlistValue& root, const std::string& source, SpriteSheet& out);
// The same from the XML text; false also when the text is not a property list.
bool ReadSpriteSheet(const std::string& xml, const std::string& source, SpriteSheet& out);

// True when the frame's region in the texture (turned, when rotated) lies inside a
// texture of texW x texH pixels.
bool SheetFrameFits(const SheetFrame& f, float texW, float texH);

// The texture a sheet at `plistPath` draws from: the textureFileName it names, next
// to the plist, or the plist's stem with ".png" when it names none.
std::string SheetTexturePath(const std::string& plistPath, const std::string& textureFileName);

} // namespace eng
