/*
 * Computes sine, cosine and the two-argument arctangent in double and rounds to float at the end.
 * Only plain arithmetic, floor, fabs and signbit are used, so the results do not rest on the
 * platform's own sin, cos or atan2. SinCos folds the angle into a quarter turn around zero and
 * picks a polynomial and sign by quadrant. Atan2D finds the first-quadrant angle with
 * AtanPositive, then mirrors it by the signs of x and y.
 */
#include "engine/base/Trig.h"

#include <cmath>
#include <limits>

namespace eng {
namespace {

// The polynomial coefficients are the classic minimax ones for |r| <= pi/4
// (sin: r + r^3 S1 + ...; cos: 1 - r^2/2 + r^4 C1 + ...).
constexpr double S1 = -1.66666666666666324348e-01, S2 = 8.33333333332248946124e-03,
                 S3 = -1.98412698298579493134e-04, S4 = 2.75573137070700676789e-06,
                 S5 = -2.50507602534068634195e-08, S6 = 1.58969099521155010221e-10;
constexpr double C1 = 4.16666666666666019037e-02, C2 = -1.38888888888741095749e-03,
                 C3 = 2.48015872894767294178e-05, C4 = -2.75573143513906633035e-07,
                 C5 = 2.08757232129817482790e-09, C6 = -1.13596475577881948265e-11;

// pi/2 in three parts: the first two have trailing zero bits, so n * part is exact
// for |n| < 2^20.
constexpr double kInvPio2 = 6.36619772367581382433e-01;
constexpr double kPio2_1 = 1.57079632673412561417e+00;
constexpr double kPio2_2 = 6.07710050630396597660e-11;
constexpr double kPio2_3 = 2.02226624879595063154e-21;

// r is added last, so the small correction terms are summed before they meet the much larger
// leading term.
double KernelSin(double r) {
    const double z = r * r;
    const double v = z * r;
    const double p = S2 + z * (S3 + z * (S4 + z * (S5 + z * S6)));
    return r + v * (S1 + z * p);
}

double KernelCos(double r) {
    const double z = r * r;
    const double p = z * (C1 + z * (C2 + z * (C3 + z * (C4 + z * (C5 + z * C6)))));
    const double hz = 0.5 * z;
    const double w = 1.0 - hz;
    // (1.0 - w) - hz recovers what was rounded away when w was formed; regrouping this sum would
    // lose it.
    return w + (((1.0 - w) - hz) + z * p);
}

// x = n * pi/2 + r, |r| <= ~pi/4; returns n mod 4.
int Reduce(double x, double& r) {
    // Rounds to the nearest quarter turn: x = 2 gives floor(1.273 + 0.5) = 1, leaving r = 0.429.
    const double n = std::floor(x * kInvPio2 + 0.5);
    r = ((x - n * kPio2_1) - n * kPio2_2) - n * kPio2_3;
    // floor keeps the result non-negative for negative angles: n = -1 gives -1 + 4 = 3.
    const double m = n - 4.0 * std::floor(n * 0.25); // 0..3, exact
    return static_cast<int>(m);
}

double SinCos(double x, bool cosine) {
    if (!(std::fabs(x) < std::numeric_limits<double>::infinity())) return x - x; // NaN for inf and NaN
    if (std::fabs(x) < 7.4505806e-9) return cosine ? 1.0 : x; // r^3/6 vanishes; keeps -0
    double r;
    int q = Reduce(x, r);
    // cos(x) is sin(x + pi/2), one quadrant on. For x = 2 the sine uses case 1, cos(0.429) =
    // 0.909, and the cosine case 2, -sin(0.429) = -0.416.
    if (cosine) q = (q + 1) & 3;
    switch (q) {
    case 0: return KernelSin(r);
    case 1: return KernelCos(r);
    case 2: return -KernelSin(r);
    default: return -KernelCos(r);
    }
}

// atan on [0, inf): the classic breakpoints at 7/16, 11/16, 19/16, 39/16.
constexpr double kAtanHi[] = {4.63647609000806093515e-01, 7.85398163397448278999e-01,
                              9.82793723247329054082e-01, 1.57079632679489655800e+00};
// What rounding left off each kAtanHi entry. Both tables are indexed by the id chosen in
// AtanPositive, so their order must match its branches.
constexpr double kAtanLo[] = {2.26987774529616870924e-17, 3.06161699786838301793e-17,
                              1.39033110312309984516e-17, 6.12323399573676603587e-17};
constexpr double kAT[] = {3.33333333333329318027e-01,  -1.99999999998764832476e-01, 1.42857142725034663711e-01,
                          -1.11111104054623557880e-01, 9.09088713343650656196e-02,  -7.69187620504482999495e-02,
                          6.66107313738753120669e-02,  -5.83357013379057348645e-02, 4.97687799461593236017e-02,
                          -3.65315727442169155270e-02, 1.62858201153657823623e-02};

double AtanPositive(double x) {
    int id;
    if (x < 0.4375) {
        if (x < 7.4505806e-9) return x;
        id = -1;
    } else if (x < 0.6875) {
        id = 0;
        // This is (x - 0.5) / (1 + 0.5x) with both halves doubled: the tangent of the angle left
        // after taking off atan(0.5).
        x = (2.0 * x - 1.0) / (2.0 + x);
    } else if (x < 1.1875) {
        id = 1;
        x = (x - 1.0) / (x + 1.0);
    } else if (x < 2.4375) {
        id = 2;
        x = (x - 1.5) / (1.0 + 1.5 * x);
    } else {
        // From 2^53 up, 1/x is too small to change pi/2 in a double.
        if (x > 9.007199254740992e15) return kAtanHi[3] + kAtanLo[3];
        id = 3;
        x = -1.0 / x;
    }
    const double z = x * x;
    const double w = z * z;
    // The series is split into alternate coefficients, each half a polynomial in w = x^4; s1 + s2
    // joins them again.
    const double s1 = z * (kAT[0] + w * (kAT[2] + w * (kAT[4] + w * (kAT[6] + w * (kAT[8] + w * kAT[10])))));
    const double s2 = w * (kAT[1] + w * (kAT[3] + w * (kAT[5] + w * (kAT[7] + w * kAT[9]))));
    if (id < 0) return x - x * (s1 + s2);
    return kAtanHi[id] - ((x * (s1 + s2) - kAtanLo[id]) - x);
}

constexpr double kPi = 3.1415926535897931160e+00, kPiLo = 1.2246467991473531772e-16;
constexpr double kPio2 = 1.5707963267948965580e+00, kPio2Lo = 6.1232339957367658860e-17;

double Atan2D(double y, double x) {
    if (x != x || y != y) return x + y;
    // signbit sees the sign of -0.0, which a comparison with 0 would miss.
    const bool yNeg = std::signbit(y), xNeg = std::signbit(x);
    const double ay = std::fabs(y), ax = std::fabs(x);
    double a; // angle of (|x|, |y|) in [0, pi/2]
    if (ay == 0.0) {
        a = 0.0;
    } else if (ax == 0.0) {
        a = kPio2 + kPio2Lo;
    } else if (ax == std::numeric_limits<double>::infinity() || ay == std::numeric_limits<double>::infinity()) {
        // Infinity over infinity would be NaN, so two infinities are taken as the diagonal, pi/4.
        if (ax == ay) a = 0.5 * (kPio2 + kPio2Lo);
        else a = ax > ay ? 0.0 : kPio2 + kPio2Lo;
    } else if (ay <= ax) {
        a = AtanPositive(ay / ax);
    } else {
        // Dividing the smaller side by the larger keeps the ratio at 1 or below; the complement
        // then gives the steeper angle.
        a = (kPio2 - AtanPositive(ax / ay)) + kPio2Lo;
    }
    if (xNeg) a = (kPi - a) + kPiLo; // mirror into the left half-plane (atan2(0, -0) = pi)
    // For y = -1, x = -1 the angle pi/4 is mirrored to 3pi/4 and then negated to -3pi/4.
    return yNeg ? -a : a;
}
} // namespace

float Sin(float x) { return static_cast<float>(SinCos(x, false)); }
float Cos(float x) { return static_cast<float>(SinCos(x, true)); }
float Atan2(float y, float x) { return static_cast<float>(Atan2D(y, x)); }

} // namespace eng
