#include "mohr/certain_angle.h"

#include <boost/multiprecision/cpp_bin_float.hpp>

namespace mohr::exact {
namespace {

template <unsigned Bits>
using Binary = boost::multiprecision::number<
    boost::multiprecision::cpp_bin_float<Bits, boost::multiprecision::digit_base_2>,
    boost::multiprecision::et_off>;

template <unsigned Bits>
Binary<Bits> approximate(const Surd& x) {
  using F = Binary<Bits>;
  F value = static_cast<F>(x.a);
  if (x.b != 0)
    value += static_cast<F>(x.b) * sqrt(static_cast<F>(x.q));
  return value;
}

template <unsigned Bits>
Rational exactOf(const Binary<Bits>& v) {
  if (v == 0)
    return Rational(0);
  int exponent = 0;
  const Binary<Bits> fraction = frexp(v, &exponent);
  const Integer mantissa = static_cast<Integer>(trunc(ldexp(fraction, static_cast<int>(Bits))));
  const long shift = static_cast<long>(exponent) - static_cast<long>(Bits);
  const Integer one = 1;
  return shift >= 0 ? Rational(mantissa * (one << static_cast<unsigned>(shift)))
                    : Rational(mantissa, one << static_cast<unsigned>(-shift));
}

// The rounding at this precision when it is certain.
template <unsigned Bits>
bool tryAngle(const Surd& y, const Surd& x, const Rational& factor, float& result) {
  using F = Binary<Bits>;
  const F pi = boost::multiprecision::default_ops::get_constant_pi<typename F::backend_type>();
  const F degrees =
      atan2(approximate<Bits>(y), approximate<Bits>(x)) * 180 / pi * static_cast<F>(factor);
  // atan2, pi and the inputs each within a few units of the last of Bits
  // binary places: 2^-(Bits - 12) of the value covers them many times.
  const Rational centre = exactOf<Bits>(degrees);
  const Rational slack = abs(centre) / Rational(Integer(1) << (Bits - 12));
  result = nearest(centre);
  float other = 0.0f;
  return sameNearest(centre - slack, centre + slack, other);
}

int signOf(const Surd& x) {
  return x.sign();
}

}  // namespace

float angleDegrees(const Surd& y, const Surd& x, const Rational& factor) {
  const int sy = signOf(y);
  const int sx = signOf(x);
  // The angles of the axes and diagonals exactly.
  Rational degrees = -1;
  if (sy == 0)
    degrees = sx >= 0 ? 0 : 180;
  else if (sx == 0)
    degrees = sy * 90;
  else {
    const Surd difference = sx * sy > 0 ? y - x : y + x;
    if (difference.sign() == 0)
      degrees = sx > 0 ? sy * 45 : sy * 135;
  }
  if (degrees != -1)
    return nearest(degrees * factor);
  float result = 0.0f;
  if (tryAngle<128>(y, x, factor, result) || tryAngle<384>(y, x, factor, result) ||
      tryAngle<1536>(y, x, factor, result))
    return result;
  tryAngle<6144>(y, x, factor, result);
  return result;
}

}  // namespace mohr::exact
