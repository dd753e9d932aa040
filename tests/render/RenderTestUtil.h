#pragma once
// Shared helpers of the render tests: fixture paths, fresh caches, pixel reads.

#include "engine/base/Color.h"

#include <SDL.h>

#include <string>

namespace rt {

inline std::string fixture(const std::string& name) {
    return std::string(SQUADLINE_FIXTURES) + "/render/" + name;
}
inline const char* kSystemFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// Empties the frame, texture and armature registries (tests must not see each other's).
void resetCaches();

// RGBA of one pixel of an RGBA32 surface.
inline eng::Color4B pixel(SDL_Surface* s, int x, int y) {
    const auto* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

} // namespace rt
