/*
 * Converts between floats and exact rationals and rounds rationals and surds a + b sqrt(q) to the
 * nearest float, ties to even, by integer arithmetic on the bit patterns. For a surd, a
 * multiprecision estimate supplies only a starting float; nearestSurd then moves to neighbouring
 * floats until exact comparisons with the half-way points confirm it. The estimate thus affects
 * the number of steps, not the result.
 */
#include "mohr/exact_rational.h"

#include <bit>
#include <boost/multiprecision/cpp_bin_float.hpp>
#include <cstdint>

namespace mohr::exact {
namespace {

using Approximate = boost::multiprecision::number<
    boost::multiprecision::cpp_bin_float<160, boost::multiprecision::digit_base_2>,
    boost::multiprecision::et_off>;

Rational power2(long e) {
  Integer one = 1;
  if (e >= 0)
    return Rational(one << static_cast<unsigned>(e));
  return Rational(Integer(1), one << static_cast<unsigned>(-e));
}

// The bits of +infinity, which also serve as the exponent mask and as the order just above the
// largest finite float.
constexpr std::uint32_t kInfinityBits = 0x7F800000u;

// Floats in their order as integers: -0 and +0 are both 0.
std::int64_t orderOf(float x) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
  const std::int64_t magnitude = bits & 0x7FFFFFFFu;
  return (bits & 0x80000000u) != 0 ? -magnitude : magnitude;
}

// Inverse of orderOf, except that order 0 gives +0, so a negative zero has to be restored by the
// caller.
float fromOrder(std::int64_t order) {
  const std::uint32_t magnitude = static_cast<std::uint32_t>(order < 0 ? -order : order);
  return std::bit_cast<float>(magnitude | (order < 0 ? 0x80000000u : 0u));
}

// The value of a float by its order; an infinity counts as +-2^128, the
// next binade's start, so that the half-way point below it is the one
// where rounding goes to infinity.
Rational orderValue(std::int64_t order) {
  const std::int64_t magnitude = order < 0 ? -order : order;
  if (magnitude >= kInfinityBits) {
    const Rational big = power2(128);
    return order < 0 ? Rational(-big) : big;
  }
  return fromFloat(fromOrder(order));
}

Rational halfWay(std::int64_t lower) {
  return (orderValue(lower) + orderValue(lower + 1)) / 2;
}

// The order's lowest bit is the mantissa's lowest bit, so this is the test for ties to even.
bool evenOrder(std::int64_t order) {
  return (order & 1) == 0;
}

// A value near a + b sqrt(q) without cancellation: where the two terms have
// opposite signs, (a^2 - b^2 q) / (a - b sqrt(q)) with the numerator exact.
Rational surdEstimate(const Rational& a, const Rational& b, const Rational& q) {
  const Approximate root = sqrt(static_cast<Approximate>(q));
  const Approximate term = static_cast<Approximate>(b) * root;
  Approximate value;
  // With opposite signs, a - term adds two magnitudes and loses no digits, while a + term could
  // cancel almost all of them.
  if ((a < 0 && term > 0) || (a > 0 && term < 0))
    value = static_cast<Approximate>(Rational(a * a - b * b * q)) /
            (static_cast<Approximate>(a) - term);
  else
    value = static_cast<Approximate>(a) + term;
  // Through the exponent and 64 bits of the mantissa: exact, whatever the range.
  if (value == 0)
    return Rational(0);
  int exponent = 0;
  const Approximate fraction = frexp(value, &exponent);
  const Approximate scaled = ldexp(fraction, 64);
  const Integer mantissa = static_cast<Integer>(trunc(scaled));
  return Rational(mantissa) * power2(exponent - 64);
}

}  // namespace

bool isFinite(float x) {
  return (std::bit_cast<std::uint32_t>(x) & kInfinityBits) != kInfinityBits;
}

// Needs a finite x: an exponent field of 255 is not treated specially. Both zeros give 0.
Rational fromFloat(float x) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
  const int field = static_cast<int>((bits >> 23) & 0xFFu);
  std::uint32_t mantissa = bits & 0x7FFFFFu;
  int exponent = -149;
  // Normal floats have an implicit leading bit; subnormals do not and share the fixed exponent
  // -149. For 1.0 the field is 127, giving 2^23 * 2^-23.
  if (field != 0) {
    mantissa |= 0x800000u;
    exponent = field - 150;
  }
  Rational value = Rational(Integer(mantissa)) * power2(exponent);
  return (bits & 0x80000000u) != 0 ? Rational(-value) : value;
}

// The e with 2^e <= |x| < 2^(e+1); x must not be 0, which has no highest bit. For 5/7 both highest
// bits are 2, so e starts at 0 and drops to -1 because 5 < 7.
long binaryExponent(const Rational& x) {
  const Integer n = abs(numerator(x));
  const Integer& d = denominator(x);
  long e = static_cast<long>(msb(n)) - static_cast<long>(msb(d));
  // 2^e <= n / d holds unless the mantissa of n is below that of d.
  if (e >= 0 ? n < (d << static_cast<unsigned>(e)) : (n << static_cast<unsigned>(-e)) < d)
    --e;
  return e;
}

float nearest(const Rational& x) {
  if (x == 0)
    return 0.0f;
  const bool negative = x < 0;
  const std::uint32_t sign = negative ? 0x80000000u : 0u;
  const Rational a = negative ? Rational(-x) : x;
  long e = binaryExponent(a);
  if (e >= 128)
    return std::bit_cast<float>(kInfinityBits | sign);
  // Clamping at -126 gives subnormals their fixed quantum 2^-149. For 1/3, e = -2 and q = -25, so
  // 2^25 / 3 leaves 11184810 and remainder 2, which rounds up to 11184811.
  long q = (e < -126 ? -126 : e) - 23;  // the quantum 2^q of a's binade
  Integer n = numerator(a);
  Integer d = denominator(a);
  if (q < 0)
    n <<= static_cast<unsigned>(-q);
  else
    d <<= static_cast<unsigned>(q);
  Integer whole;
  Integer rest;
  divide_qr(n, d, whole, rest);
  rest <<= 1;
  if (rest > d || (rest == d && bit_test(whole, 0)))
    ++whole;
  std::uint32_t count = static_cast<std::uint32_t>(whole);
  // Rounding up filled the binade, so the value becomes the first float of the next one.
  if (count == (1u << 24)) {
    count = 1u << 23;
    ++q;
  }
  if (count < (1u << 23))  // a subnormal, or zero
    return std::bit_cast<float>(count | sign);
  // Checked again after rounding, since a value just below 2^128 can carry into infinity.
  const long biased = q + 150;
  if (biased >= 255)
    return std::bit_cast<float>(kInfinityBits | sign);
  const std::uint32_t bits = (static_cast<std::uint32_t>(biased) << 23) | (count - (1u << 23));
  return std::bit_cast<float>(bits | sign);
}

// Sign of a + b sqrt(q) - m without taking a root; q must not be negative. Only when a - m and b
// have opposite signs are the squares compared: for 3 - sqrt(2) against 1, 4 > 2 gives +1.
int compareSurd(const Rational& a, const Rational& b, const Rational& q, const Rational& m) {
  const Rational d = a - m;
  const int sd = d > 0 ? 1 : d < 0 ? -1 : 0;
  const int sb = q == 0 ? 0 : b > 0 ? 1 : b < 0 ? -1 : 0;
  if (sb == 0)
    return sd;
  if (sd == 0 || sd == sb)
    return sb;
  const Rational square = d * d;
  const Rational other = b * b * q;
  return square > other ? sd : square < other ? sb : 0;
}

float nearestSurd(const Rational& a, const Rational& b, const Rational& q) {
  std::int64_t order = orderOf(nearest(surdEstimate(a, b, q)));
  constexpr std::int64_t kTop = kInfinityBits;
  for (;;) {
    if (order < kTop) {
      const int above = compareSurd(a, b, q, halfWay(order));
      // On an exact tie only an odd order moves, so the walk settles on the even neighbour and
      // cannot swing back.
      if (above > 0 || (above == 0 && !evenOrder(order))) {
        ++order;
        continue;
      }
    }
    if (order > -kTop) {
      const int below = compareSurd(a, b, q, halfWay(order - 1));
      if (below < 0 || (below == 0 && !evenOrder(order))) {
        --order;
        continue;
      }
    }
    break;
  }
  // Order 0 has lost the sign; a tiny negative value gives -0, as in `nearest`.
  if (order == 0 && compareSurd(a, b, q, Rational(0)) < 0)
    return -0.0f;
  return fromOrder(order);
}

// Rounding is monotonic, so equal ends fix the float for everything between low and high.
// Comparing bits keeps -0 and +0 apart; `result` is untouched on failure.
bool sameNearest(const Rational& low, const Rational& high, float& result) {
  const float a = nearest(low);
  const float b = nearest(high);
  if (std::bit_cast<std::uint32_t>(a) != std::bit_cast<std::uint32_t>(b))
    return false;
  result = a;
  return true;
}

// Both the division and the integer root round down, so the result is at most sqrt(q) and less
// than 2^-bits below it. For q = 2 and 4 bits: 512, root 22, 22/16 = 1.375.
Rational sqrtBelow(const Rational& q, int bits) {
  const Integer scaled = (numerator(q) << static_cast<unsigned>(2 * bits)) / denominator(q);
  return Rational(sqrt(scaled), Integer(1) << static_cast<unsigned>(bits));
}

}  // namespace mohr::exact
