#pragma once
// Renders a sound recipe to mono samples in [-1, 1]. Pure arithmetic on our own noise
// generator, so the same recipe gives the same samples on every run.
#include <vector>

#include "tools/sfx/SoundRecipe.h"

namespace sfx {

class Synth {
public:
    // False with a logged error when a pattern is malformed.
    static bool render(const SoundRecipe& recipe, std::vector<float>& out);
    // Adds one voice into buf starting at sample `at`; with wrap, samples past the end
    // continue at the start (music loops stay seamless).
    static void renderVoice(const Voice& v, int rate, double gain, std::vector<double>& buf, long at,
                            bool wrap);
    // Samples of one step of a music recipe (whole samples keep the grid exact).
    static long stepSamples(const SoundRecipe& recipe);
};

} // namespace sfx
