#include "mohr/certain_angle.h"

#include "mohr/wide_real.h"

namespace mohr::exact {
namespace {

template <unsigned Bits>
Real<Bits> approximate(const Surd& x) {
  using R = Real<Bits>;
  R value = static_cast<R>(x.a);
  if (x.b != 0)
    value += static_cast<R>(x.b) * boost::multiprecision::sqrt(static_cast<R>(x.q));
  return value;
}

// factor atan2(y, x) in degrees at `Bits` bits, y not 0.
template <unsigned Bits>
Dyadic degrees(const Surd& y, const Surd& x, const Rational& factor) {
  using R = Real<Bits>;
  const R wy = approximate<Bits>(y);
  const R angle = wy > 0 ? angleOf<Bits>(wy, approximate<Bits>(x))
                         : R(-angleOf<Bits>(R(-wy), approximate<Bits>(x)));
  return dyadic<Bits>(angle * 45 / quarterPi<Bits>() * static_cast<R>(factor));
}

// The precisions, each two or three times the one before.
constexpr int kLevels = 5;

Dyadic degreesAt(int level, const Surd& y, const Surd& x, const Rational& factor) {
  switch (level) {
    case 0:
      return degrees<128>(y, x, factor);
    case 1:
      return degrees<256>(y, x, factor);
    case 2:
      return degrees<512>(y, x, factor);
    case 3:
      return degrees<1536>(y, x, factor);
    default:
      return degrees<4096>(y, x, factor);
  }
}

}  // namespace

float angleDegrees(const Surd& y, const Surd& x, const Rational& factor) {
  const int sy = y.sign();
  const int sx = x.sign();
  // The angles of the axes and diagonals exactly.
  Rational exactDegrees = -1;
  if (sy == 0)
    exactDegrees = sx >= 0 ? 0 : 180;
  else if (sx == 0)
    exactDegrees = sy * 90;
  else {
    const Surd difference = sx * sy > 0 ? y - x : y + x;
    if (difference.sign() == 0)
      exactDegrees = sx > 0 ? sy * 45 : sy * 135;
  }
  if (exactDegrees != -1)
    return nearestRational(exactDegrees * factor);
  // Two precisions that agree: their difference, four times over, taken as
  // the lower one's error, as for the panel's own angles.
  Dyadic lower = degreesAt(0, y, x, factor);
  for (int level = 1;; ++level) {
    const Dyadic upper = degreesAt(level, y, x, factor);
    Dyadic error = distance(upper, lower);
    error.m *= 4;
    bool certain = false;
    const float value = nearestWithin(upper, error, certain);
    if (certain)
      return value;
    if (level + 1 == kLevels)
      return nearestTieWithin(upper, error);
    lower = upper;
  }
}

}  // namespace mohr::exact
