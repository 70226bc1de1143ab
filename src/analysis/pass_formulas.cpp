#include "analysis/pass_formulas.h"

#include "numeric/arc_cosine.h"

namespace analysis {
namespace {

// The single-precision value nearest to pi (bit pattern 0x40490FDB).
constexpr float kPi = 3.1415927f;

// Ordering as a list sorted largest first: NaN after every number, equal
// values (and NaNs among themselves) in index order.
bool comesBefore(Single x, Single y) {
  if (numeric::isNan(y))
    return !numeric::isNan(x);
  return x > y;
}

}  // namespace

void unitVector(const Vector3& v, Vector3& unit) {
  const Single length = numeric::squareRoot((v(1) * v(1) + v(2) * v(2)) + v(3) * v(3));
  const Vector3 source = v;
  for (int i = 1; i <= 3; ++i)
    unit(i) = source(i) / length;
}

void matrixProduct(const Tensor3& t, const Vector3& x, Vector3& y) {
  Vector3 result;
  for (int i = 1; i <= 3; ++i)
    result(i) = (t(i, 1) * x(1) + t(i, 2) * x(2)) + t(i, 3) * x(3);
  y = result;
}

DirectionParts directionParts(const Vector3& s, const Vector3& n) {
  DirectionParts parts;
  const Single q = (s(1) * s(1) + s(2) * s(2)) + s(3) * s(3);
  parts.magnitude = numeric::squareRoot(q);
  parts.normal = (s(1) * n(1) + s(2) * n(2)) + s(3) * n(3);
  // Never negative in exact arithmetic: when rounding makes it so (a direction
  // along a principal axis, a hydrostatic state) the shear is zero, not NaN.
  const Single difference = q - parts.normal * parts.normal;
  parts.shear = difference < 0.0f ? Single(0.0f) : numeric::squareRoot(difference);
  parts.gamma = parts.shear + parts.shear;
  return parts;
}

PassStart takePassStart(const Tensor3& t) {
  PassStart p;
  p.t11 = t(1, 1);
  p.t22 = t(2, 2);
  p.t33 = t(3, 3);
  p.t12 = t(1, 2);
  p.t13 = t(1, 3);
  p.t23 = t(2, 3);
  p.sumT11T22 = p.t11 + p.t22;
  p.sumT22T33 = p.t22 + p.t33;
  p.firstInvariant = p.sumT11T22 + p.t33;
  return p;
}

Polynomial characteristicPolynomial(const PassStart& p) {
  Polynomial poly;
  poly.firstInvariant = p.firstInvariant;
  poly.c2 = -(p.t11 * p.sumT22T33 +
              (((-(p.t12 * p.t12) - p.t13 * p.t13) - p.t23 * p.t23) + p.t22 * p.t33));
  poly.c3 = ((p.t12 * p.t23 - p.t22 * p.t13) * p.t13 + (p.t22 * p.t33 - p.t23 * p.t23) * p.t11) -
            (p.t33 * p.t12 - p.t13 * p.t23) * p.t12;
  return poly;
}

// One value larger than both others decides the largest, and the inner test
// the other two (so d1 > d2 = d3 gives 1, 3, 2). When the two largest are
// equal or a value is NaN, the values are sorted instead, so that the order
// always names three distinct principal values.
PrincipalOrder orderPrincipalValues(const Vector3& d) {
  const Single d1 = d(1);
  const Single d2 = d(2);
  const Single d3 = d(3);
  if (d1 > d2 && d1 > d3) {
    return d2 > d3 ? PrincipalOrder{1, 2, 3} : PrincipalOrder{1, 3, 2};
  }
  if (d2 > d1 && d2 > d3) {
    return d1 > d3 ? PrincipalOrder{2, 1, 3} : PrincipalOrder{2, 3, 1};
  }
  if (d3 > d1 && d3 > d2) {
    return d1 > d2 ? PrincipalOrder{3, 1, 2} : PrincipalOrder{3, 2, 1};
  }
  std::int32_t index[3] = {1, 2, 3};
  for (int i = 1; i < 3; ++i) {
    const std::int32_t moving = index[i];
    int j = i;
    for (; j > 0 && comesBefore(d(moving), d(index[j - 1])); --j)
      index[j] = index[j - 1];
    index[j] = moving;
  }
  return PrincipalOrder{index[0], index[1], index[2]};
}

void directionAngles(const Tensor3& v, int k, float angle[3]) {
  for (int j = 1; j <= 3; ++j)
    angle[j - 1] = (Single(numeric::arcCosine(v(j, k))) / kPi) * 180.0f;
}

Single maximumShear(Single p1, Single p3) {
  return (p1 - p3) * 0.5f;
}

void setPrincipalTensor(Tensor3& t, Single p1, Single p2, Single p3) {
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j)
      t(i, j) = 0.0f;
  }
  t(1, 1) = p1;
  t(2, 2) = p2;
  t(3, 3) = p3;
}

}  // namespace analysis
