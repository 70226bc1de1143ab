#include "mohr/plane_circle.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "mohr/certain_angle.h"
#include "mohr/widening.h"

namespace mohr {
namespace {

using exact::Rational;
using exact::Surd;

struct Axes {  // 1 to 3, as the tensor's indices
  int a;
  int b;
};

Axes axesOf(Plane plane) {
  switch (plane) {
    case Plane::XY:
      return {1, 2};
    case Plane::YZ:
      return {2, 3};
    case Plane::ZX:
      return {3, 1};
  }
  return {1, 2};
}

// -x from its bits (a subnormal kept), with -0 for 0 as the exact value's
// float: +0.
float negated(float x) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
  if ((bits & 0x7FFFFFFFu) == 0)
    return 0.0f;
  return std::bit_cast<float>(bits ^ 0x80000000u);
}

}  // namespace

const char* planeName(Plane plane) {
  static constexpr const char* kNames[3] = {"xy", "yz", "zx"};
  return kNames[static_cast<int>(plane)];
}

char firstAxis(Plane plane) {
  return planeName(plane)[0];
}

char secondAxis(Plane plane) {
  return planeName(plane)[1];
}

void planeCircle(const numeric::Tensor3& tensor, Plane plane, PlaneCircle& out) {
  const Axes axes = axesOf(plane);
  out.plane = plane;
  out.normalA = tensor(axes.a, axes.a);
  out.normalB = tensor(axes.b, axes.b);
  // The entry above the diagonal, as the solver takes it.
  out.shear = axes.a < axes.b ? tensor(axes.a, axes.b) : tensor(axes.b, axes.a);
  out.pole[0] = out.normalA;
  out.pole[1] = negated(out.shear);
  out.finite = std::isfinite(out.normalA) && std::isfinite(out.normalB) && std::isfinite(out.shear);
  out.anglesDefined = true;
  if (!out.finite) {
    // As the panel's values of such a tensor: in double, as far as they go.
    const double sa = widen(out.normalA), sb = widen(out.normalB), t = widen(out.shear);
    const double centre = (sa + sb) / 2.0, radius = std::hypot((sa - sb) / 2.0, t);
    const double degrees = 45.0 / std::atan(1.0);
    out.centre = exact::nearestToDouble(centre);
    out.radius = exact::nearestToDouble(radius);
    out.principal[0] = exact::nearestToDouble(centre + radius);
    out.principal[1] = exact::nearestToDouble(centre - radius);
    out.principalAngle = exact::nearestToDouble(std::atan2(2.0 * t, sa - sb) / 2.0 * degrees);
    out.shearAngle = exact::nearestToDouble(std::atan2(-(sa - sb), 2.0 * t) / 2.0 * degrees);
    return;
  }
  const Rational sa = exact::exactValue(out.normalA);
  const Rational sb = exact::exactValue(out.normalB);
  const Rational t = exact::exactValue(out.shear);
  const Rational centre = (sa + sb) / 2;
  const Rational half = (sa - sb) / 2;
  const Rational square = half * half + t * t;
  out.centre = exact::nearestRational(centre);
  out.radius = exact::nearestSurd(Rational(0), Rational(1), square);
  out.principal[0] = exact::nearestSurd(centre, Rational(1), square);
  out.principal[1] = exact::nearestSurd(centre, Rational(-1), square);
  if (square == 0) {
    out.principalAngle = out.shearAngle = 0.0f;
    out.anglesDefined = false;
    return;
  }
  // thetaP = atan2(2t, sa - sb) / 2; thetaS = thetaP - 45, or + 135 below -90.
  const Surd y = Surd::rational(2 * t);
  const Surd x = Surd::rational(sa - sb);
  out.principalAngle = exact::angleDegrees(y, x, Rational(1, 2));
  // 2 thetaS = 2 thetaP - 90: the angle of the point turned back a quarter,
  // (x, y) -> (y, -x), then wrapped.
  const Surd turnedY = Surd::rational(-(sa - sb));
  const Surd turnedX = Surd::rational(2 * t);
  out.shearAngle = exact::angleDegrees(turnedY, turnedX, Rational(1, 2));
}

}  // namespace mohr
