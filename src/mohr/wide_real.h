#pragma once

#include <boost/multiprecision/cpp_bin_float.hpp>

#include "mohr/exact_rounding.h"

// Binary floating point of `Bits` bits for the quantities that are not
// rational: the arc tangent and pi derived from its series, and the exact
// dyadic value of a result, for rounding by two precisions that agree.

namespace mohr {

template <unsigned Bits>
using Real = boost::multiprecision::number<
    boost::multiprecision::cpp_bin_float<Bits, boost::multiprecision::digit_base_2>,
    boost::multiprecision::et_off>;

// The arc tangent of x >= 0 at `Bits` bits: for x > 1 from pi/2 - atan(1/x),
// the angle halved h times, atan x = 2 atan(x / (1 + sqrt(1 + x^2))), then
// the series x - x^3/3 + x^5/5 - ... until its terms fall below the precision.
template <unsigned Bits>
Real<Bits> arcTangentOfSmall(Real<Bits> x) {
  using R = Real<Bits>;
  int halvings = 4;
  while (halvings * halvings * 4 < static_cast<int>(Bits))
    ++halvings;
  for (int i = 0; i < halvings; ++i)
    x = x / (1 + boost::multiprecision::sqrt(1 + x * x));
  const R z = x * x;
  R term = x;
  R sum = x;
  const R small = boost::multiprecision::ldexp(R(1), -static_cast<int>(Bits) - 8);
  for (int k = 1; boost::multiprecision::abs(term) > small * boost::multiprecision::abs(sum); ++k) {
    term = -term * z;
    sum += term / (2 * k + 1);
  }
  return boost::multiprecision::ldexp(sum, halvings);
}

// pi / 4 at `Bits` bits, made once.
template <unsigned Bits>
const Real<Bits>& quarterPi() {
  static const Real<Bits> value = arcTangentOfSmall<Bits>(Real<Bits>(1));
  return value;
}

// atan2(y, x) for y >= 0, in radians.
template <unsigned Bits>
Real<Bits> angleOf(const Real<Bits>& y, const Real<Bits>& x) {
  using R = Real<Bits>;
  const R halfPi = 2 * quarterPi<Bits>();
  if (x == 0)
    return y == 0 ? R(0) : halfPi;
  if (y == 0)
    return x > 0 ? R(0) : 4 * quarterPi<Bits>();
  const R ratio = y / boost::multiprecision::abs(x);
  const R a =
      ratio > 1 ? halfPi - arcTangentOfSmall<Bits>(1 / ratio) : arcTangentOfSmall<Bits>(ratio);
  return x > 0 ? a : 4 * quarterPi<Bits>() - a;
}

template <unsigned Bits>
exact::Dyadic dyadic(const Real<Bits>& v) {
  if (v == 0 || !boost::multiprecision::isfinite(v))
    return {};
  int exponent = 0;
  const Real<Bits> mantissa = boost::multiprecision::frexp(v, &exponent);
  return {boost::multiprecision::ldexp(mantissa, static_cast<int>(Bits))
              .template convert_to<exact::Integer>(),
          static_cast<long>(exponent) - static_cast<long>(Bits)};
}

}  // namespace mohr
