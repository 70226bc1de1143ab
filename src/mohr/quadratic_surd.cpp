#include "mohr/quadratic_surd.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace mohr::exact {
namespace {

constexpr std::uint32_t kInfinityBits = 0x7F800000u;

// Floats in their order as integers: -0 and +0 are both 0.
std::int64_t orderOf(float x) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
  const std::int64_t magnitude = bits & 0x7FFFFFFFu;
  return (bits & 0x80000000u) != 0 ? -magnitude : magnitude;
}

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
    const Rational big(Integer(1) << 128);
    return order < 0 ? Rational(-big) : big;
  }
  return exactValue(fromOrder(order));
}

Rational halfWay(std::int64_t lower) {
  return (orderValue(lower) + orderValue(lower + 1)) / 2;
}

// A float near a + b sqrt(q) to start from, where the terms have opposite
// signs from (a^2 - b^2 q) / (a - b sqrt(q)), which does not cancel; the
// steps over half-way points make it the nearest.
float surdEstimate(const Rational& a, const Rational& b, const Rational& q) {
  if (q == 0 || b == 0)
    return nearestRational(a);
  // sqrt(q) to 96 binary digits of its own, as a rational.
  const long below = static_cast<long>(msb(denominator(q))) - static_cast<long>(msb(numerator(q)));
  const unsigned bits = static_cast<unsigned>(96 + std::max(0L, below / 2 + 2));
  const Rational root(sqrt(Integer((numerator(q) << (2 * bits)) / denominator(q))), Integer(1)
                                                                                        << bits);
  const Rational term = b * root;
  if (a == 0 || (a < 0) == (b < 0))
    return nearestRational(a + term);
  const Rational apart = a - term;
  return apart == 0 ? 0.0f : nearestRational((a * a - b * b * q) / apart);
}

}  // namespace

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
  std::int64_t order = orderOf(surdEstimate(a, b, q));
  const auto even = [](std::int64_t o) { return (o & 1) == 0; };
  constexpr std::int64_t kTop = kInfinityBits;
  for (;;) {
    if (order < kTop) {
      const int above = compareSurd(a, b, q, halfWay(order));
      if (above > 0 || (above == 0 && !even(order))) {
        ++order;
        continue;
      }
    }
    if (order > -kTop) {
      const int below = compareSurd(a, b, q, halfWay(order - 1));
      if (below < 0 || (below == 0 && !even(order))) {
        --order;
        continue;
      }
    }
    return fromOrder(order);
  }
}

namespace {

// Both in one field: the root of the one that has one.
const Rational& fieldOf(const Surd& x, const Surd& y) {
  return x.b != 0 ? x.q : y.q;
}

}  // namespace

Surd Surd::root(const Rational& q) {
  const Integer n = sqrt(numerator(q));
  const Integer d = sqrt(denominator(q));
  if (n * n == numerator(q) && d * d == denominator(q))
    return rational(Rational(n, d));
  return {Rational(0), Rational(1), q};
}

Surd operator+(const Surd& x, const Surd& y) {
  return {x.a + y.a, x.b + y.b, fieldOf(x, y)};
}

Surd operator-(const Surd& x, const Surd& y) {
  return {x.a - y.a, x.b - y.b, fieldOf(x, y)};
}

Surd operator*(const Surd& x, const Surd& y) {
  const Rational& q = fieldOf(x, y);
  return {x.a * y.a + x.b * y.b * q, x.a * y.b + x.b * y.a, q};
}

Surd operator/(const Surd& x, const Surd& y) {
  // Times the conjugate: a^2 - b^2 q is not 0, as q is not a square.
  const Rational norm = y.a * y.a - y.b * y.b * y.q;
  const Surd conjugate{y.a / norm, -y.b / norm, y.q};
  return x * conjugate;
}

}  // namespace mohr::exact
