#pragma once
// MaxRects bin packing (best short side fit) of frames into one texture, with a
// transparent gap between frames and along the texture's border.
#include <vector>

#include "tools/assetc/Image.h"

namespace assetkit {

class MaxRectsPacker {
public:
    struct Result {
        bool ok = false;
        int width = 0;
        int height = 0;
        std::vector<PixelRect> placed; // same order as the input sizes; w/h are the input's
    };

    // Chooses the smallest power-of-two texture (each side up to maxSide) that holds
    // every size; ok is false when none does.
    static Result pack(const std::vector<PixelRect>& sizes, int padding, int maxSide);
    // Packs into a texture of exactly width x height; false when it does not fit.
    static bool packInto(const std::vector<PixelRect>& sizes, int padding, int width, int height,
                         std::vector<PixelRect>& placed);
};

} // namespace assetkit
