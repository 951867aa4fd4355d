// Sine, cosine, arc tangents, hypotenuses and powers of ten that give the same bits on
// every platform the module and the kernels are built for. The C runtimes'
// own functions differ in their last bit (glibc rounds them correctly, the
// Windows runtimes do not), which would make a board read on Windows differ
// from the same board read on Linux. These evaluate in double-double
// arithmetic (pairs of doubles, plain IEEE additions and multiplications
// only) and round once at the end, so that they return the correctly rounded
// result but in cases too rare to matter. Arguments beyond 2^30 radians and
// values that are not finite go to the C runtime.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cmath>
#include <cstdint>

namespace portable {

namespace detail {

// An unevaluated sum hi + lo with |lo| at most half an ulp of hi.
struct Pair {
    double hi;
    double lo;
};

// a + b exactly as a pair, for |a| at least |b|.
constexpr Pair quickTwoSum(double a, double b) {
    const double s = a + b;
    return {s, b - (s - a)};
}

// a + b exactly as a pair, for any a and b.
constexpr Pair twoSum(double a, double b) {
    const double s = a + b;
    const double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

// Dekker's split of a double into two halves of 26 bits each.
constexpr Pair split(double a) {
    const double c = 134217729.0 * a;  // 2^27 + 1
    const double hi = c - (c - a);
    return {hi, a - hi};
}

// a * b exactly as a pair.
constexpr Pair twoProduct(double a, double b) {
    const double p = a * b;
    const Pair x = split(a);
    const Pair y = split(b);
    return {p, ((x.hi * y.hi - p) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo};
}

// The sum of two pairs.
constexpr Pair add(Pair a, Pair b) {
    Pair s = twoSum(a.hi, b.hi);
    s.lo += a.lo + b.lo;
    return quickTwoSum(s.hi, s.lo);
}

// The pair with both parts negated.
constexpr Pair negate(Pair a) { return {-a.hi, -a.lo}; }

// The product of two pairs.
constexpr Pair multiply(Pair a, Pair b) {
    Pair p = twoProduct(a.hi, b.hi);
    p.lo += a.hi * b.lo + a.lo * b.hi;
    return quickTwoSum(p.hi, p.lo);
}

// The product of a pair and a double.
constexpr Pair multiply(Pair a, double b) {
    Pair p = twoProduct(a.hi, b);
    p.lo += a.lo * b;
    return quickTwoSum(p.hi, p.lo);
}

// The quotient of a pair by a double.
constexpr Pair divide(Pair a, double b) {
    const double q = a.hi / b;
    const Pair p = twoProduct(q, b);
    const double r = ((a.hi - p.hi) - p.lo + a.lo) / b;
    return quickTwoSum(q, r);
}

// 1/n! for n = 0 .. 27: enough terms for |x| <= pi/4 to 1e-31.
constexpr int32_t taylorTerms = 28;
constexpr std::array<Pair, taylorTerms> inverseFactorials = [] {
    std::array<Pair, taylorTerms> out{};
    out[0] = {1.0, 0.0};
    for (size_t n = 1; n < out.size(); ++n) out[n] = divide(out[n - 1], static_cast<double>(n));
    return out;
}();

// pi/2 as the sum of three doubles (to about 160 bits).
constexpr double halfPi1 = 1.5707963267948966;
constexpr double halfPi2 = 6.123233995736766e-17;
constexpr double halfPi3 = -1.4973849048591698e-33;
constexpr double twoOverPi = 0.6366197723675814;

constexpr double largestReduced = 1073741824.0;  // 2^30

// Even (first = 0) or odd (first = 1) Taylor coefficients with alternating
// signs as a polynomial in r^2, evaluated from the smallest term up; also at
// compile time, for tables of fixed angles.
constexpr Pair series(Pair r2, int32_t first) {
    int32_t last = taylorTerms - 1;
    if ((last - first) % 2 != 0) --last;
    auto term = [first](int32_t n) {
        const Pair coefficient = inverseFactorials[static_cast<size_t>(n)];
        return ((n - first) / 2) % 2 == 0 ? coefficient : negate(coefficient);
    };
    Pair sum = term(last);
    for (int32_t n = last - 2; n >= first; n -= 2) sum = add(term(n), multiply(sum, r2));
    return sum;
}

struct PairSinCos {
    Pair sin;
    Pair cos;
};

// sin x and cos x in double-double, for finite |x| <= 2^30.
inline PairSinCos pairSinCos(double x) {
    // x = k pi/2 + r with |r| <= pi/4, r kept in double-double.
    const double k = std::nearbyint(x * twoOverPi);
    const Pair p1 = twoProduct(k, halfPi1);
    Pair r = twoSum(x, -p1.hi);
    r = add(r, Pair{-p1.lo, 0.0});
    r = add(r, negate(twoProduct(k, halfPi2)));
    r = add(r, Pair{-(k * halfPi3), 0.0});
    const Pair r2 = multiply(r, r);
    const Pair s = multiply(series(r2, 1), r);
    const Pair c = series(r2, 0);
    switch (static_cast<int64_t>(k) & 3) {
        case 0: return {s, c};
        case 1: return {c, negate(s)};
        case 2: return {negate(s), negate(c)};
        default: return {negate(c), s};
    }
}

}  // namespace detail

// The sine and cosine of an angle x (radians).
struct SinCos {
    double sin;
    double cos;
};

// sin x and cos x (radians), the same bits on every platform up to 2^30.
inline SinCos sinCos(double x) {
    if (!std::isfinite(x) || std::fabs(x) > detail::largestReduced) return {std::sin(x), std::cos(x)};
    if (std::fabs(x) < 1e-9) return {x, 1.0};
    const detail::PairSinCos t = detail::pairSinCos(x);
    return {t.sin.hi + t.sin.lo, t.cos.hi + t.cos.lo};
}

// sin x, as sinCos gives it.
inline double sin(double x) { return sinCos(x).sin; }
// cos x, as sinCos gives it.
inline double cos(double x) { return sinCos(x).cos; }

// The arc tangent of x in [-pi/2, pi/2]: the C runtime's value corrected by
// one Newton step in double-double arithmetic, which leaves only the
// rounding of the sum.
inline double atan(double x) {
    using namespace detail;
    const double y0 = std::atan(x);
    if (!std::isfinite(x) || std::fabs(x) < 1e-9 || std::fabs(x) > 1e100) return y0;
    // atan(x) = y0 + atan((x cos y0 - sin y0) / (cos y0 + x sin y0)), whose
    // second term is within a few ulps of y0 and so equals its argument.
    const PairSinCos t = pairSinCos(y0);
    const Pair numerator = add(multiply(t.cos, x), negate(t.sin));
    const double denominator = t.cos.hi + x * t.sin.hi;
    return y0 + (numerator.hi + numerator.lo) / denominator;
}

// The angle of (x, y) from the positive x axis in [-pi, pi]: the C
// runtime's value corrected by one Newton step in double-double arithmetic
// on x sin t - y cos t = 0.
inline double atan2(double y, double x) {
    using namespace detail;
    const double t0 = std::atan2(y, x);
    if (!std::isfinite(x) || !std::isfinite(y) || x == 0.0 || y == 0.0) return t0;
    // Both scaled by the same power of two, which leaves the angle alone and
    // keeps the products below clear of overflow and underflow.
    const int shift = -std::ilogb(std::fmax(std::fabs(x), std::fabs(y)));
    const double sx = std::ldexp(x, shift);
    const double sy = std::ldexp(y, shift);
    const PairSinCos t = pairSinCos(t0);
    const Pair numerator = add(multiply(t.cos, sy), negate(multiply(t.sin, sx)));
    const double denominator = sx * t.cos.hi + sy * t.sin.hi;
    return t0 + (numerator.hi + numerator.lo) / denominator;
}

namespace detail {

// std::ilogb(x) for finite x other than 0, read from the bits where x is
// normal (the C runtime's call costs more than the rest of a hypotenuse).
inline int binaryExponent(double x) {
    const uint64_t bits = std::bit_cast<uint64_t>(x);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    return biased == 0 ? std::ilogb(x) : biased - 1023;
}

// std::ldexp(x, n): a product with 2^n is exact but for the one rounding
// both make when the result is subnormal, so it gives the same bits;
// exponents whose power is not a normal double go to the C runtime.
inline double scaledByPowerOfTwo(double x, int n) {
    if (n < -1022 || n > 1023) return std::ldexp(x, n);
    return x * std::bit_cast<double>(static_cast<uint64_t>(n + 1023) << 52);
}

}  // namespace detail

// sqrt(x^2 + y^2) without overflow or underflow in between: the squares
// summed in double-double arithmetic, the root corrected by one Newton step.
inline double hypot(double x, double y) {
    using namespace detail;
    x = std::fabs(x);
    y = std::fabs(y);
    if (!std::isfinite(x) || !std::isfinite(y)) return std::hypot(x, y);
    const double larger = std::fmax(x, y);
    if (larger == 0.0 || std::fmin(x, y) == 0.0) return larger;
    const int shift = -binaryExponent(larger);
    const double sx = scaledByPowerOfTwo(x, shift);
    const double sy = scaledByPowerOfTwo(y, shift);
    const Pair sum = add(twoProduct(sx, sx), twoProduct(sy, sy));
    const double root = std::sqrt(sum.hi);
    const Pair square = twoProduct(root, root);
    const double residual = ((sum.hi - square.hi) - square.lo) + sum.lo;
    return scaledByPowerOfTwo(root + residual / (2.0 * root), -shift);
}

// 10^-n for n = 0 .. 22, the correctly rounded literals; other n go to the
// C runtime.
inline double tenToMinus(int32_t n) {
    constexpr double powers[] = {1e0,   1e-1,  1e-2,  1e-3,  1e-4,  1e-5,  1e-6,  1e-7,  1e-8,  1e-9,  1e-10, 1e-11,
                                 1e-12, 1e-13, 1e-14, 1e-15, 1e-16, 1e-17, 1e-18, 1e-19, 1e-20, 1e-21, 1e-22};
    if (n >= 0 && n < static_cast<int32_t>(sizeof powers / sizeof powers[0])) return powers[n];
    return std::pow(10.0, -n);
}

}  // namespace portable
