#pragma once
// Rasterises one SVG file at its own width/height (design points = pixels), or at a
// whole multiple of it for high-density screens.
#include <string>

#include "tools/assetc/Image.h"

namespace assetkit {

class SvgRaster {
public:
    // Renders the document into out (straight alpha). Fails with a logged error when
    // the file cannot be read or parsed, or has no usable size.
    static bool render(const std::string& path, Image& out, int scale = 1);
};

} // namespace assetkit
