#pragma once

#include "numeric/matrix.h"

namespace mohr {

// The coordinate planes of --plane, each with its first axis a and second
// axis b (xy: x, y; yz: y, z; zx: z, x), so that a turn from a towards b is
// positive.
enum class Plane { XY, YZ, ZX };

// "xy", "yz", "zx"; the axes' letters.
const char* planeName(Plane plane);
char firstAxis(Plane plane);
char secondAxis(Plane plane);

// The Mohr circle of the stresses (or tensor strains) acting in a coordinate
// plane, from the entries sa = T(a,a), sb = T(b,b) and the shear t of the
// upper triangle (T(1,2), T(2,3), T(1,3)), in the convention of the common
// textbooks: the face of normal a plots at X = (sa, t), the face of normal b
// at Y = (sb, -t), shear positive downwards, so that turning the element by
// an angle turns its point on the circle by twice the angle, the same way.
// Each value is the float nearest the exact one; with an entry that is not
// finite, computed in double as far as it goes, as the panel's own values.
struct PlaneCircle {
  Plane plane;
  float normalA;       // sa
  float normalB;       // sb
  float shear;         // t
  float centre;        // (sa + sb) / 2, also the normal value on the planes of maximum shear
  float radius;        // sqrt(((sa - sb) / 2)^2 + t^2), the maximum in-plane shear
  float principal[2];  // centre + radius, centre - radius
  // Degrees from a towards b: tan 2 thetaP = 2t / (sa - sb), the normal of
  // the larger in-plane principal value, in (-90, 90]; thetaS = thetaP - 45
  // (in (-90, 90]) that of the plane of the positive maximum shear. Both are
  // undefined when the circle is a point (equal normal values, no shear):
  // every direction of the plane is then principal.
  float principalAngle;
  float shearAngle;
  bool anglesDefined;
  float pole[2];  // the origin of planes, (sa, -t): a line through it parallel to a plane meets the
                  // circle at that plane's point
  bool finite;    // the three entries are finite numbers
};

void planeCircle(const numeric::Tensor3& tensor, Plane plane, PlaneCircle& out);

}  // namespace mohr
