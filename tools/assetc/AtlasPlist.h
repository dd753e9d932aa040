#pragma once
// Writes and reads the format-2 atlas property list (docs/formats/atlas.md).
#include <string>
#include <vector>

#include "tools/assetc/Image.h"

namespace assetkit {

struct AtlasFrame {
    std::string name;      // "EffO_5_3.png"
    PixelRect frame;       // in the texture, y down
    bool rotated = false;  // stored turned 90 degrees clockwise
    PixelRect sourceColor; // trimmed rectangle inside the source, y down
    int sourceW = 0;
    int sourceH = 0;
    // Centre of the trimmed rectangle minus the source centre, y up.
    double offsetX() const { return sourceColor.x + sourceColor.w / 2.0 - sourceW / 2.0; }
    double offsetY() const { return sourceH / 2.0 - (sourceColor.y + sourceColor.h / 2.0); }
};

struct AtlasData {
    std::string textureFileName;
    int width = 0;
    int height = 0;
    std::vector<AtlasFrame> frames;
    const AtlasFrame* find(const std::string& name) const;
};

class AtlasPlist {
public:
    // Frames are written sorted by name so the output is stable.
    static std::string write(const AtlasData& atlas);
    static bool writeFile(const std::string& path, const AtlasData& atlas);
    // Reads format 1, 2 or 3; false with a logged error when the file is malformed.
    static bool readFile(const std::string& path, AtlasData& out);
    static bool read(const std::string& xml, const std::string& what, AtlasData& out);
};

} // namespace assetkit
