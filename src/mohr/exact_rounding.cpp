#include "mohr/exact_rounding.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace mohr::exact {
namespace {

namespace mp = boost::multiprecision;

constexpr long kLowestUlp = -149;  // the last place of the subnormal floats

long topBit(const Integer& q) {
  return static_cast<long>(mp::msb(q));
}

float signed_(float magnitude, bool negative) {
  return negative ? -magnitude : magnitude;
}

// The float nearest (q + t) 2^e, with 0 < t < 1 when `sticky` and t = 0
// otherwise; q > 0 holds at least one bit below the float's last place. A
// zero result is +0.
float roundScaled(const Integer& q, long e, bool sticky, bool negative) {
  if (q == 0)
    return 0.0f;
  const long top = topBit(q) + e;
  if (top >= 128)
    return signed_(std::numeric_limits<float>::infinity(), negative);
  long ulp = std::max(top - 23, kLowestUlp);
  const long shift = ulp - e;
  Integer kept = q >> static_cast<unsigned>(shift);
  const Integer rest = q - (kept << static_cast<unsigned>(shift));
  const Integer half = Integer(1) << static_cast<unsigned>(shift - 1);
  if (rest > half || (rest == half && (sticky || mp::bit_test(kept, 0))))
    ++kept;
  if (kept == 0)
    return 0.0f;
  if (kept == (Integer(1) << 24)) {
    kept >>= 1;
    ++ulp;
  }
  if (ulp + 23 > 127)
    return signed_(std::numeric_limits<float>::infinity(), negative);
  // A subnormal has ulp -149 and kept below 2^23; a normal float's biased
  // exponent is ulp + 150 and kept holds its hidden bit.
  const std::uint32_t bits =
      (static_cast<std::uint32_t>(ulp - kLowestUlp) << 23) + kept.convert_to<std::uint32_t>();
  return signed_(std::bit_cast<float>(bits), negative);
}

long floorHalf(long x) {
  return x >= 0 ? x / 2 : -((1 - x) / 2);
}

// n 2^shift / d as a quotient and whether a remainder is left.
void divideShifted(const Integer& n, const Integer& d, long shift, Integer& q, bool& inexact) {
  Integer r;
  if (shift >= 0)
    mp::divide_qr(Integer(n << static_cast<unsigned>(shift)), d, q, r);
  else
    mp::divide_qr(n, Integer(d << static_cast<unsigned>(-shift)), q, r);
  inexact = r != 0;
}

Dyadic add(const Dyadic& a, const Dyadic& b) {
  if (a.m == 0)
    return b;
  if (b.m == 0)
    return a;
  const long e = std::min(a.e, b.e);
  return {(a.m << static_cast<unsigned>(a.e - e)) + (b.m << static_cast<unsigned>(b.e - e)), e};
}

Dyadic negate(const Dyadic& a) {
  return {-a.m, a.e};
}

// x as an odd or even float: whether its last bit is clear.
bool even(float x) {
  return (std::bit_cast<std::uint32_t>(x) & 1u) == 0;
}

}  // namespace

Integer scaled(float x) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
  const std::uint32_t field = (bits >> 23) & 0xFFu;
  Integer n = bits & 0x007FFFFFu;
  if (field > 0) {
    n |= 0x00800000u;
    n <<= field - 1;
  }
  return (bits & 0x80000000u) != 0 ? Integer(-n) : n;
}

float nearestRatio(Integer n, Integer d, long k) {
  if (d < 0) {
    n = -n;
    d = -d;
  }
  if (n == 0)
    return 0.0f;
  const bool negative = n < 0;
  if (negative)
    n = -n;
  // n/d lies in [2^(top n - top d - 1), 2^(top n - top d + 1)).
  const long e = topBit(n) - topBit(d) + k - 26;
  Integer q;
  bool inexact = false;
  divideShifted(n, d, k - e, q, inexact);
  return roundScaled(q, e, inexact, negative);
}

float nearestRoot(Integer n, Integer d, long k) {
  if (d < 0) {
    n = -n;
    d = -d;
  }
  if (n <= 0)
    return 0.0f;
  const long e = floorHalf(topBit(n) - topBit(d) + k) - 27;
  Integer q;
  bool inexact = false;
  divideShifted(n, d, k - 2 * e, q, inexact);
  Integer rest;
  const Integer root = mp::sqrt(q, rest);
  return roundScaled(root, e, inexact || rest != 0, false);
}

Rational exactValue(float x) {
  return Rational(scaled(x), Integer(1) << 149);
}

float nearestRational(const Rational& x) {
  return nearestRatio(mp::numerator(x), mp::denominator(x), 0);
}

bool sameNearest(const Rational& low, const Rational& high, float& result) {
  result = nearestRational(low);
  return std::bit_cast<std::uint32_t>(nearestRational(high)) ==
         std::bit_cast<std::uint32_t>(result);
}

float nearestDyadic(const Dyadic& x) {
  if (x.m == 0)
    return 0.0f;
  const bool negative = x.m < 0;
  Integer q = negative ? Integer(-x.m) : x.m;
  long e = x.e;
  const long top = topBit(q);
  if (top < 40) {
    q <<= static_cast<unsigned>(40 - top);
    e -= 40 - top;
  }
  return roundScaled(q, e, false, negative);
}

float nearestToDouble(double x) {
  if (!std::isfinite(x))
    return static_cast<float>(x);
  int exponent = 0;
  const double mantissa = std::frexp(x, &exponent);  // exact, |mantissa| in [0.5, 1)
  const auto m = static_cast<long long>(std::ldexp(mantissa, 53));
  return nearestDyadic({Integer(m), static_cast<long>(exponent) - 53});
}

Dyadic distance(const Dyadic& a, const Dyadic& b) {
  Dyadic d = add(a, negate(b));
  if (d.m < 0)
    d.m = -d.m;
  return d;
}

float nearestWithin(const Dyadic& x, const Dyadic& r, bool& certain) {
  const float value = nearestDyadic(x);
  certain = nearestDyadic(add(x, negate(r))) == value && nearestDyadic(add(x, r)) == value;
  // +0 and -0 do not arise: a zero result is +0.
  return value;
}

float nearestTieWithin(const Dyadic& x, const Dyadic& r) {
  const float low = nearestDyadic(add(x, negate(r)));
  const float high = nearestDyadic(add(x, r));
  // Neighbours: the boundary between them; else x's own.
  if (low == high || std::nextafter(low, high) != high)
    return nearestDyadic(x);
  return even(low) ? low : high;
}

}  // namespace mohr::exact
