#pragma once

#include <cstdint>

#include "numeric/matrix.h"

namespace analysis {

using numeric::Single;
using numeric::Tensor3;
using numeric::Vector3;

// The computations of one analysis pass, each in single precision and in the
// order of operations written in pass_formulas.cpp. None of them writes the report.

// Indices (1 to 3) of the largest, middle and smallest principal value.
struct PrincipalOrder {
  std::int32_t largest;
  std::int32_t middle;
  std::int32_t smallest;
};

// The tensor as it stood when a pass began, and the sums formed from it; the
// conversion uses these after the solver and the principal tensor have
// overwritten the pass's tensor.
struct PassStart {
  Single t11, t22, t33;
  Single t12, t13, t23;
  Single sumT11T22;
  Single sumT22T33;
  Single firstInvariant;
};

// unit(i) = v(i) / sqrt((v1*v1 + v2*v2) + v3*v3); a zero vector gives NaN.
void unitVector(const Vector3& v, Vector3& unit);

// y(i) = (T(i,1)*x(1) + T(i,2)*x(2)) + T(i,3)*x(3), all nine entries used.
void matrixProduct(const Tensor3& t, const Vector3& x, Vector3& y);

// The parts of s = T n along a unit direction n.
struct DirectionParts {
  Single magnitude;  // |s|
  Single normal;     // s . n
  Single shear;      // sqrt(|s|^2 - (s . n)^2), 0 when rounding makes it negative
  Single gamma;      // shear + shear, the engineering (angular) strain
};
DirectionParts directionParts(const Vector3& s, const Vector3& n);

// The pass-start copies of the diagonal and the entries above it, and their sums.
PassStart takePassStart(const Tensor3& t);

// Coefficients of -S^3 + I1 S^2 + c2 S + c3 = det(T - S 1).
struct Polynomial {
  Single firstInvariant;  // I1
  Single c2;              // -I2
  Single c3;              // I3
};
Polynomial characteristicPolynomial(const PassStart& p);

// Orders the principal values largest first (see pass_formulas.cpp for the
// rules on equal values and NaN).
PrincipalOrder orderPrincipalValues(const Vector3& d);

// Angles in degrees of direction k (column k of v) to the x, y and z axes.
void directionAngles(const Tensor3& v, int k, float angle[3]);

// (p1 - p3) * 0.5
Single maximumShear(Single p1, Single p3);

// Overwrites `t` with diag(p1, p2, p3), zero off the diagonal.
void setPrincipalTensor(Tensor3& t, Single p1, Single p2, Single p3);

}  // namespace analysis
