#pragma once
// Sine, cosine and arctangent for everything that moves the simulation. The C
// library's sinf/cosf/atan2f differ by an ulp between glibc and the browser's libm
// (and between glibc's FMA and SSE2 paths), which is enough to split a replay; these
// use only + - * / and floor in double, rounded once to float, so every build that
// keeps -ffp-contract=off gets the same bits. The float result is the correctly
// rounded one but for about one input in 2^28.

namespace eng {

float Sin(float radians);
float Cos(float radians);
// The angle of (x, y) from the positive x axis, as std::atan2(y, x).
float Atan2(float y, float x);

} // namespace eng
