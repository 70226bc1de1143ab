#pragma once

#include "mohr/quadratic_surd.h"

namespace mohr::exact {

// The float nearest `factor` times the angle of the point (x, y) in degrees,
// atan2(y, x) * 180 / pi, in (-180, 180] (0 for the origin). The axes and
// diagonals are exact; another angle is computed in binary floating point of
// 128 bits and more, raised until two precisions agree on its rounding, as
// the panel's own angles are.
float angleDegrees(const Surd& y, const Surd& x, const Rational& factor);

}  // namespace mohr::exact
