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
    // For a texture several atlases share: a power-of-two width, and the least height
    // (a multiple of kCompactStep) that holds every size at that width; of those, the
    // smallest area no more than twice as long as wide. Far less empty space than a
    // power-of-two height on a big sheet.
    static constexpr int kCompactStep = 16;
    static Result packCompact(const std::vector<PixelRect>& sizes, int padding, int maxSide);
    // Packs into a texture of exactly width x height; false when it does not fit.
    static bool packInto(const std::vector<PixelRect>& sizes, int padding, int width, int height,
                         std::vector<PixelRect>& placed);
};

} // namespace assetkit
