/*
 * Creates the two shared generators on first use, each with its own state and fixed seed.
 */
#include "engine/base/Random31.h"

namespace eng {

Random31& GameRandom() {
    static Random31 r(1);
    return r;
}

Random31& LooksRandom() {
    static Random31 r(0x5eed);
    return r;
}

} // namespace eng
