/*
 * Computes float trigonometry, exponentials, logarithms and related functions from double
 * arithmetic and fixed series, without calling the C library's own versions of them. A typical
 * call settles special inputs, reduces the argument to a short range, sums a polynomial there,
 * undoes the reduction and rounds to float at the end. Sine, cosine and tangent share reduce();
 * the inverse functions share atanPositive(); pow joins the logarithm and exponential cores. The C
 * functions at the end forward to these without adding logic.
 */
#include "platform/math/portable_math.h"

#include <cmath>
#include <limits>

namespace platform::portable {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kHalfPi = kPi / 2;
constexpr double kTwoOverPi = 2 / kPi;
// pi/2 and ln 2 in parts whose leading part has trailing zero bits, so k * part is exact for
// the multiples the float range reduces by.
constexpr double kHalfPi1 = 1.57079632673412561417e+00;
constexpr double kHalfPi2 = 6.07710050630396597660e-11;
constexpr double kHalfPi3 = 2.02226624879595063154e-21;
constexpr double kLn2Hi = 6.93147180369123816490e-01;
constexpr double kLn2Lo = 1.90821492927058770002e-10;
constexpr double kLn2 = 0.69314718055994530942;
constexpr double kLn10 = 2.30258509299404568402;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Horner's rule over coefficients c[0] + c[1] t + c[2] t^2 + ...
template <int N>
double polynomial(const double (&c)[N], double t) {
    double sum = c[N - 1];
    for (int i = N - 2; i >= 0; --i) sum = sum * t + c[i];
    return sum;
}

// Taylor series on |r| <= pi/4: the first dropped term is below 5e-17.
double sinNear(double r) {
    static constexpr double c[] = {
        1.0,          -1.0 / 6,        1.0 / 120,          -1.0 / 5040,
        1.0 / 362880, -1.0 / 39916800, 1.0 / 6227020800.0, -1.0 / 1307674368000.0};
    // Sine has odd powers alone, so one r is factored out and the polynomial runs in r squared.
    return r * polynomial(c, r * r);
}

double cosNear(double r) {
    static constexpr double c[] = {1.0,
                                   -1.0 / 2,
                                   1.0 / 24,
                                   -1.0 / 720,
                                   1.0 / 40320,
                                   -1.0 / 3628800,
                                   1.0 / 479001600,
                                   -1.0 / 87178291200.0,
                                   1.0 / 20922789888000.0};
    return polynomial(c, r * r);
}

struct Reduced {
    double r;      // in [-pi/4, pi/4]
    int quadrant;  // x = r + quadrant * pi/2 (mod 2 pi)
};

Reduced reduce(double x) {
    // Picks the nearest multiple of pi/2. For x = 2, k is 1 and r is 0.4292 in quadrant 1, so
    // sin(2) becomes cos(0.4292) = 0.909.
    double k = std::nearbyint(x * kTwoOverPi);
    // The parts are subtracted largest first; taking away k * pi/2 in one step would leave its
    // rounding error in the small remainder.
    double r = ((x - k * kHalfPi1) - k * kHalfPi2) - k * kHalfPi3;
    // The remainder is taken in double because k can exceed the range of int for large x. A
    // negative k is moved up, so -1 becomes quadrant 3.
    double q = std::fmod(k, 4.0);
    if (q < 0) q += 4;
    return {r, int(q)};
}

// atan on [0, inf): two half-angle steps bring the argument under tan(pi/16), where the series
// drops below 1e-17 by its twelfth term.
double atanPositive(double a) {
    // Uses atan(a) = pi/2 - atan(1/a) to bring the argument down to at most 1.
    bool inverted = a > 1;
    if (inverted) a = 1 / a;
    // Each pass replaces tan(t) by tan(t/2): 1 becomes 0.4142, then 0.1989. The factor 4 below
    // undoes both halvings.
    for (int i = 0; i < 2; ++i) a = a / (1 + std::sqrt(1 + a * a));
    static constexpr double c[] = {1.0,      -1.0 / 3,  1.0 / 5,  -1.0 / 7,  1.0 / 9,  -1.0 / 11,
                                   1.0 / 13, -1.0 / 15, 1.0 / 17, -1.0 / 19, 1.0 / 21, -1.0 / 23};
    double t = 4 * a * polynomial(c, a * a);
    return inverted ? kHalfPi - t : t;
}

double atan2Double(double y, double x) {
    if (std::isnan(x) || std::isnan(y)) return kNaN;
    double t;
    // The sign bit is tested rather than x < 0, so that a negative zero x also gives pi.
    if (y == 0) {
        t = std::signbit(x) ? kPi : 0;
    } else if (std::isinf(x)) {
        // With both infinite, y / x would be NaN; the answer is the diagonal of the quadrant.
        if (std::isinf(y))
            t = x > 0 ? kPi / 4 : 3 * kPi / 4;
        else
            t = x > 0 ? 0 : kPi;
    } else if (x == 0 || std::isinf(y)) {
        t = kHalfPi;
    } else {
        t = atanPositive(std::fabs(y / x));
        // t is the angle for |y / x|, mirrored for negative x, and copysign then picks the half
        // plane. For y = -1, x = -1: pi/4, then 3pi/4, then -3pi/4.
        if (x < 0) t = kPi - t;
    }
    return std::copysign(t, y);
}

// e^a for the arguments whose result a float can hold (larger ones saturate).
double expDouble(double a) {
    if (std::isnan(a)) return a;
    // e^100 is about 2.7e43, beyond the largest float, and e^-110 is too small for the smallest
    // one. The cut-offs also keep k within int for ldexp.
    if (a > 100) return kInf;
    if (a < -110) return 0;
    // Writes a as k ln 2 + r, so e^a is 2^k * e^r. For a = 1, k is 1 and r is 0.307, giving 2 *
    // 1.359 = 2.718.
    double k = std::nearbyint(a / kLn2);
    double r = (a - k * kLn2Hi) - k * kLn2Lo;  // |r| <= 0.35
    static constexpr double c[] = {1.0,
                                   1.0,
                                   1.0 / 2,
                                   1.0 / 6,
                                   1.0 / 24,
                                   1.0 / 120,
                                   1.0 / 720,
                                   1.0 / 5040,
                                   1.0 / 40320,
                                   1.0 / 362880,
                                   1.0 / 3628800,
                                   1.0 / 39916800,
                                   1.0 / 479001600,
                                   1.0 / 6227020800.0};
    return std::ldexp(polynomial(c, r), int(k));
}

// ln a split as exponent and mantissa, for finite a > 0: ln a = e ln 2 + ln m.
struct Logarithm {
    double exponent;
    double lnMantissa;
};

Logarithm logParts(double a) {
    int e = 0;
    double m = std::frexp(a, &e);
    // frexp returns m in [0.5, 1); doubling the lower part centres m around 1, where the series
    // converges fast. For a = 1, m = 0.5 and e = 1 become m = 1 and e = 0, so the logarithm is
    // exactly 0.
    if (m < 0.70710678118654752440) {
        m *= 2;
        --e;
    }
    // ln m = 2 atanh s, |s| <= 0.172: the series drops below 1e-17 by s^23.
    double s = (m - 1) / (m + 1);
    static constexpr double c[] = {1.0,      1.0 / 3,  1.0 / 5,  1.0 / 7,  1.0 / 9,  1.0 / 11,
                                   1.0 / 13, 1.0 / 15, 1.0 / 17, 1.0 / 19, 1.0 / 21, 1.0 / 23};
    return {double(e), 2 * s * polynomial(c, s * s)};
}

// Infinities, NaN, zero and negatives, as the C library answers them; false for the rest.
bool logSpecial(float x, double& out) {
    // Negative zero is not below 0, so it passes this test and gets -infinity like positive zero.
    if (std::isnan(x) || x < 0) {
        out = kNaN;
    } else if (x == 0) {
        out = -kInf;
    } else if (std::isinf(x)) {
        out = kInf;
    } else {
        return false;
    }
    return true;
}

double logDouble(double a) {
    Logarithm l = logParts(a);
    // The small terms are added together first, so that their low digits are not lost against the
    // large one.
    return l.exponent * kLn2Hi + (l.exponent * kLn2Lo + l.lnMantissa);
}

bool isOddInteger(float y) {
    // From 16777216 up neighbouring floats are at least 2 apart, so whole values there are even.
    // The bound also rules out infinity.
    return std::nearbyint(y) == y && std::fabs(y) < 16777216.0f && std::fmod(y, 2.0f) != 0;
}

}  // namespace

float sin(float x) {
    // Infinity minus infinity is NaN, and a NaN input stays NaN.
    if (!std::isfinite(x)) return x - x;
    if (x == 0) return x;  // keeps the sign of zero
    Reduced q = reduce(x);
    // Each quarter turn steps through sin, cos, -sin, -cos of the remainder.
    switch (q.quadrant) {
        case 0:
            return float(sinNear(q.r));
        case 1:
            return float(cosNear(q.r));
        case 2:
            return float(-sinNear(q.r));
        default:
            return float(-cosNear(q.r));
    }
}

float cos(float x) {
    if (!std::isfinite(x)) return x - x;
    Reduced q = reduce(x);
    switch (q.quadrant) {
        case 0:
            return float(cosNear(q.r));
        case 1:
            return float(-sinNear(q.r));
        case 2:
            return float(-cosNear(q.r));
        default:
            return float(sinNear(q.r));
    }
}

float tan(float x) {
    if (!std::isfinite(x)) return x - x;
    if (x == 0) return x;
    Reduced q = reduce(x);
    double s = sinNear(q.r), c = cosNear(q.r);
    // Tangent repeats after half a turn, so the parity of the quadrant is enough; a quarter turn
    // on, it is -cos/sin.
    return float(q.quadrant % 2 == 0 ? s / c : -c / s);
}

float asin(float x) {
    if (std::isnan(x) || std::fabs(x) > 1) return float(kNaN);
    double d = x;
    // The angle whose sine is d has cosine sqrt(1 - d^2). The factored form keeps precision when d
    // is near 1 or -1.
    return float(atan2Double(d, std::sqrt((1 - d) * (1 + d))));
}

float acos(float x) {
    if (std::isnan(x) || std::fabs(x) > 1) return float(kNaN);
    double d = x;
    // The same triangle with the arguments swapped, which gives 0..pi: d = -1 yields atan2(0, -1)
    // = pi.
    return float(atan2Double(std::sqrt((1 - d) * (1 + d)), d));
}

float atan(float x) {
    if (std::isnan(x)) return x;
    if (std::isinf(x)) return float(std::copysign(kHalfPi, x));
    return float(std::copysign(atanPositive(std::fabs(double(x))), double(x)));
}

float atan2(float y, float x) {
    return float(atan2Double(y, x));
}

float exp(float x) {
    return float(expDouble(x));
}

float exp2(float x) {
    if (!std::isfinite(x)) return std::isnan(x) || x > 0 ? x : 0.0f;
    // Splitting off the whole part makes whole powers exact: x = 3 leaves the fraction 0, and
    // ldexp(1, 3) is 8. The limits below come before the conversion of k to int.
    double k = std::nearbyint(double(x));
    if (k > 200) return float(kInf);
    if (k < -200) return 0.0f;
    return float(std::ldexp(expDouble((x - k) * kLn2), int(k)));
}

float log(float x) {
    double special;
    if (logSpecial(x, special)) return float(special);
    return float(logDouble(x));
}

float log2(float x) {
    double special;
    if (logSpecial(x, special)) return float(special);
    Logarithm l = logParts(x);
    // The exponent is already in base 2, so only the mantissa's part is converted; log2(8) is
    // exactly 3.
    return float(l.exponent + l.lnMantissa / kLn2);
}

float log10(float x) {
    double special;
    if (logSpecial(x, special)) return float(special);
    return float(logDouble(x) / kLn10);
}

float pow(float x, float y) {
    // Tested before NaN, because pow(NaN, 0) and pow(1, NaN) are both 1.
    if (y == 0 || x == 1) return 1.0f;
    if (std::isnan(x) || std::isnan(y)) return float(kNaN);
    bool odd = isOddInteger(y);
    if (x == 0) {
        // The sign of a zero base survives only for odd exponents: pow(-0, -3) is -infinity,
        // pow(-0, -2) is +infinity.
        if (y < 0) return odd ? std::copysign(float(kInf), x) : float(kInf);
        return odd ? x : 0.0f;
    }
    if (std::isinf(y)) {
        float ax = std::fabs(x);
        if (ax == 1) return 1.0f;
        // The result shrinks to 0 when |x| < 1 meets +infinity or |x| > 1 meets -infinity;
        // otherwise it grows without bound.
        return (ax < 1) == (y > 0) ? 0.0f : float(kInf);
    }
    if (std::isinf(x)) {
        float magnitude = y > 0 ? float(kInf) : 0.0f;
        return x < 0 && odd ? -magnitude : magnitude;
    }
    // A negative base has no real result for a fractional exponent.
    if (x < 0 && std::nearbyint(y) != y) return float(kNaN);
    // Works on |x|, since the logarithm needs a positive argument, and puts the sign back for odd
    // y: pow(-2, 3) is -(e^(3 ln 2)) = -8.
    double magnitude = expDouble(double(y) * logDouble(std::fabs(double(x))));
    return float(x < 0 && odd ? -magnitude : magnitude);
}

float tanh(float x) {
    if (std::isnan(x)) return x;
    double a = std::fabs(double(x));
    double t;
    // At 10, tanh is within about 4e-9 of 1, less than half a float step, so it rounds to 1.
    if (a >= 10) {
        t = 1;
    } else if (a < 0.01) {
        // The series keeps the relative precision that (e - 1) / (e + 1) loses near zero.
        double a2 = a * a;
        t = a * (1 + a2 * (-1.0 / 3 + a2 * (2.0 / 15 + a2 * (-17.0 / 315))));
    } else {
        double e = expDouble(2 * a);
        t = (e - 1) / (e + 1);
    }
    return float(std::copysign(t, double(x)));
}

float hypot(float x, float y) {
    // Infinity is checked first, so it wins even when the other argument is NaN.
    if (std::isinf(x) || std::isinf(y)) return float(kInf);
    double dx = x, dy = y;
    // Squares of floats fit in double: 3e30 and 4e30 give 5e30, where float squares would
    // overflow.
    return float(std::sqrt(dx * dx + dy * dy));
}

}  // namespace platform::portable

// The names the rebuilt libraries call (portable_math.syms).
extern "C" {
float velmor_sinf(float x) {
    return platform::portable::sin(x);
}
float velmor_cosf(float x) {
    return platform::portable::cos(x);
}
// Writes through both pointers unconditionally, so neither may be null.
void velmor_sincosf(float x, float* s, float* c) {
    *s = platform::portable::sin(x);
    *c = platform::portable::cos(x);
}
float velmor_tanf(float x) {
    return platform::portable::tan(x);
}
float velmor_asinf(float x) {
    return platform::portable::asin(x);
}
float velmor_acosf(float x) {
    return platform::portable::acos(x);
}
float velmor_atanf(float x) {
    return platform::portable::atan(x);
}
// Takes y before x, as the C function does; swapping them would mirror the angle about the
// diagonal.
float velmor_atan2f(float y, float x) {
    return platform::portable::atan2(y, x);
}
float velmor_expf(float x) {
    return platform::portable::exp(x);
}
float velmor_exp2f(float x) {
    return platform::portable::exp2(x);
}
float velmor_logf(float x) {
    return platform::portable::log(x);
}
float velmor_log2f(float x) {
    return platform::portable::log2(x);
}
float velmor_log10f(float x) {
    return platform::portable::log10(x);
}
float velmor_powf(float x, float y) {
    return platform::portable::pow(x, y);
}
float velmor_tanhf(float x) {
    return platform::portable::tanh(x);
}
float velmor_hypotf(float x, float y) {
    return platform::portable::hypot(x, y);
}
}
