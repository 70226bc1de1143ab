#pragma once

#include "numeric/matrix.h"

namespace mohr {

// The axes of --basis as given: x' and y'; z' = x' x y'.
struct BasisAxes {
  float x[3];
  float y[3];
};

// What is wrong with a pair of axes, if anything: one of zero length, or the
// two further from a right angle than a typed direction's rounding can take
// (|cos| above kRightAngleSlack).
enum class BasisFault { None, NotFinite, ZeroX, ZeroY, NotOrthogonal };
inline constexpr double kRightAngleSlack = 1e-3;

BasisFault basisFault(const BasisAxes& axes);

// The tensor (all nine entries) in the basis x', y', z': R T R^T with the rows
// of R the direction cosines used, x' / |x'|, the part of y' across x' made
// unit, and their cross product. Each value is the float nearest the exact
// one; the invariants are those of the rotated tensor, computed from its
// exact entries, a check against the tensor's own.
struct BasisRotation {
  float cosines[3][3];  // rows: x', y', z'
  float rotated[3][3];
  float i1, i2, i3;
  bool finite;  // every entry of the tensor is finite
};

// `axes` without a fault.
void rotateTensor(const numeric::Tensor3& tensor, const BasisAxes& axes, BasisRotation& out);

}  // namespace mohr
