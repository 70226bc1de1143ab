#include "numeric/arc_cosine.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

// Method. With z = x * x, asin(x) = x + x * z * P(z), where P is the Taylor
// series of (asin(x) - x) / x^3:
//   asin(x) = sum over n >= 0 of C(2n, n) / (4^n (2n + 1)) x^(2n + 1).
// Every argument is brought to |x| <= 1/2 (z <= 1/4), where 28 terms leave a
// remainder below 2^-64 of the sum:
//   |x| < 1/2:  acos(x) = pi/2 - asin(x)
//   x >= 1/2:   acos(x) = 2 asin(s),        s = sqrt((1 - x) / 2)
//   x <= -1/2:  acos(x) = pi - 2 asin(s),   s = sqrt((1 + x) / 2)
// For a float x in those ranges 1 - x, 1 + x and the halving are exact in
// double, and s * s = (1 -+ x) / 2 exactly, so z needs no rounding there.
// The large terms (pi/2 - x, 2 s, pi - 2 s) are formed exactly as double-
// double sums and the square root carries its own correction, so only the
// small series term x z P(z) (at most 1/20 of the result) bears the double
// rounding errors: the sum hi + lo is within 2^-55 of the result, relative
// (2^-55.9 the largest seen). Rounding hi + lo to float is then right unless
// the arc cosine lies closer than that to a midpoint between two floats. The
// exhaustive comparison with a correctly rounded reference finds every float
// argument rounded right. The hardest, x = 0x1.04c444p-12, lies 2^-33.5 ulp
// (2^-57 relative) from a midpoint, inside the general bound; but for so
// small an x the series term is 2^-39 of the result and the sum's error far
// below that. The hard cases are listed in the proof.
//
// No fused operations (the build has -ffp-contract=off) and no long double:
// every step is a correctly rounded IEEE double operation.

namespace numeric {
namespace {

constexpr int kTerms = 28;

// C(2n, n) / (4^n (2n + 1)) for n = 1 .. kTerms: the binomial exactly in
// integers, then one conversion and one division.
constexpr std::array<double, kTerms> seriesCoefficients() {
  std::array<double, kTerms> c{};
  std::uint64_t binomial = 1;  // C(2n, n)
  double power = 1.0;          // 4^n
  for (int n = 1; n <= kTerms; ++n) {
    const auto m = static_cast<std::uint64_t>(n);
    binomial = binomial * (2 * (2 * m - 1)) / m;  // C(2n, n) = C(2n-2, n-1) 2(2n-1) / n
    power *= 4.0;
    c[static_cast<std::size_t>(n - 1)] =
        static_cast<double>(binomial) / (power * static_cast<double>(2 * n + 1));
  }
  return c;
}

constexpr std::array<double, kTerms> kSeries = seriesCoefficients();
static_assert(kSeries[0] == 1.0 / 6.0 && kSeries[1] == 3.0 / 40.0 && kSeries[2] == 5.0 / 112.0);

// pi as the sum of two doubles: the nearest double and the nearest double to
// the rest. Halving both is exact.
constexpr double kPiHi = 0x1.921fb54442d18p+1;
constexpr double kPiLo = 0x1.1a62633145c07p-53;
constexpr double kHalfPiHi = kPiHi / 2.0;
constexpr double kHalfPiLo = kPiLo / 2.0;

constexpr std::uint32_t kOne = 0x3F800000;       // 1.0f
constexpr std::uint32_t kHalf = 0x3F000000;      // 0.5f
constexpr std::uint32_t kSmallest = 0x00800000;  // smallest normal float
constexpr std::uint32_t kExponentAll = 0x7F800000;

// P(z) = sum of kSeries[n - 1] z^(n - 1), by Horner's rule.
double series(double z) {
  double p = kSeries[kTerms - 1];
  for (int i = kTerms - 2; i >= 0; --i)
    p = kSeries[static_cast<std::size_t>(i)] + z * p;
  return p;
}

// a + b = s + e exactly, for |a| >= |b|.
void fastTwoSum(double a, double b, double& s, double& e) {
  s = a + b;
  e = b - (s - a);
}

// a * b = p + e exactly (Veltkamp's split and Dekker's product, no fused
// multiply-add needed). The operands here are at most 1 in magnitude.
void twoProduct(double a, double b, double& p, double& e) {
  constexpr double kSplit = 134217729.0;  // 2^27 + 1
  const double ca = kSplit * a;
  const double aHi = ca - (ca - a);
  const double aLo = a - aHi;
  const double cb = kSplit * b;
  const double bHi = cb - (cb - b);
  const double bLo = b - bHi;
  p = a * b;
  e = ((aHi * bHi - p) + aHi * bLo + aLo * bHi) + aLo * bLo;
}

// asin(sqrt(a)) as hi + lo, for 0 < a <= 1/4 (then sqrt(a)^2 = a is the z
// of the series).
void arcSineOfRoot(double a, double& hi, double& lo) {
  const double s = std::sqrt(a);
  double p = 0.0;
  double e = 0.0;
  twoProduct(s, s, p, e);
  const double sLo = ((a - p) - e) / (s + s);  // sqrt(a) = s + sLo
  const double u = a * series(a);
  hi = s;
  lo = sLo + (s * u + sLo * u);
}

// Rounds hi + lo (positive, normal as a float, |lo| <= half an ulp of hi) to
// the nearest float. Conversion of hi alone is right unless hi is exactly
// halfway between two floats; then the sign of lo decides.
float roundToFloat(double hi, double lo) {
  std::uint64_t b = std::bit_cast<std::uint64_t>(hi);
  constexpr std::uint64_t kDropped = (std::uint64_t{1} << 29) - 1;  // 53 - 24 bits
  constexpr std::uint64_t kHalfway = std::uint64_t{1} << 28;
  if ((b & kDropped) == kHalfway) {
    if (lo > 0.0)
      ++b;
    else if (lo < 0.0)
      --b;
  }
  return static_cast<float>(std::bit_cast<double>(b));
}

}  // namespace

bool arcCosineParts(float x, double& hi, double& lo) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
  const std::uint32_t magnitude = bits & 0x7FFFFFFF;
  if (magnitude < kSmallest || magnitude >= kOne)
    return false;
  const bool negative = (bits & 0x80000000u) != 0;
  const double d = static_cast<double>(x);
  double s = 0.0;
  double e = 0.0;
  if (magnitude < kHalf) {
    const double z = d * d;  // exact: 48 bits
    const double t = (d * z) * series(z);
    fastTwoSum(kHalfPiHi, -d, s, e);
    fastTwoSum(s, e + (kHalfPiLo - t), hi, lo);
    return true;
  }
  double aHi = 0.0;
  double aLo = 0.0;
  if (!negative) {
    arcSineOfRoot((1.0 - d) * 0.5, aHi, aLo);
    fastTwoSum(aHi + aHi, aLo + aLo, hi, lo);
  } else {
    arcSineOfRoot((1.0 + d) * 0.5, aHi, aLo);
    fastTwoSum(kPiHi, -(aHi + aHi), s, e);
    fastTwoSum(s, e + (kPiLo - (aLo + aLo)), hi, lo);
  }
  return true;
}

float arcCosine(float x) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
  const std::uint32_t magnitude = bits & 0x7FFFFFFF;
  const bool negative = (bits & 0x80000000u) != 0;
  if (magnitude > kOne) {
    // NaN or outside [-1, 1]: a NaN keeps its payload, made quiet.
    const std::uint32_t nan = magnitude > kExponentAll ? bits | 0x00400000u : 0x7FC00000u;
    return std::bit_cast<float>(nan);
  }
  if (magnitude == kOne)
    return negative ? std::bit_cast<float>(std::uint32_t{0x40490FDB}) : 0.0f;  // pi or 0
  if (magnitude < kSmallest)
    return std::bit_cast<float>(std::uint32_t{0x3FC90FDB});  // pi/2
  double hi = 0.0;
  double lo = 0.0;
  arcCosineParts(x, hi, lo);
  return roundToFloat(hi, lo);
}

}  // namespace numeric
