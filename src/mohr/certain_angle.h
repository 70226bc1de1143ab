#pragma once

#include "mohr/quadratic_surd.h"

namespace mohr::exact {

// The float nearest `factor` times the angle of the point (x, y) in degrees,
// atan2(y, x) * 180 / pi, in (-180, 180] (0 for the origin). The angle is
// computed in binary floating point of 128 bits and more, with a bound on
// its error, until both ends of the bound round to the same float; the
// angles whose degrees are rational (tan 0, +-1, sqrt 3, ...) are never
// half-way between two floats, so the raise ends.
float angleDegrees(const Surd& y, const Surd& x, const Rational& factor);

}  // namespace mohr::exact
