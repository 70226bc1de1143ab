#include "mohr/basis_rotation.h"

#include <cmath>
#include <limits>

#include "mohr/pass_floats.h"
#include "mohr/quadratic_surd.h"

namespace mohr {
namespace {

using exact::Rational;

struct Vector {
  Rational v[3];
};

Rational dot(const Vector& a, const Vector& b) {
  return a.v[0] * b.v[0] + a.v[1] * b.v[1] + a.v[2] * b.v[2];
}

Vector exactOf(const float (&x)[3]) {
  return {{exact::exactValue(x[0]), exact::exactValue(x[1]), exact::exactValue(x[2])}};
}

}  // namespace

BasisFault basisFault(const BasisAxes& axes) {
  for (int i = 0; i < 3; ++i)
    if (!std::isfinite(axes.x[i]) || !std::isfinite(axes.y[i]))
      return BasisFault::NotFinite;
  const Vector x = exactOf(axes.x);
  const Vector y = exactOf(axes.y);
  const Rational xx = dot(x, x);
  const Rational yy = dot(y, y);
  if (xx == 0)
    return BasisFault::ZeroX;
  if (yy == 0)
    return BasisFault::ZeroY;
  // cos^2 = (x.y)^2 / (|x|^2 |y|^2), exactly.
  const Rational xy = dot(x, y);
  const Rational slack(Rational(1, 1000));
  if (xy * xy > slack * slack * xx * yy)
    return BasisFault::NotOrthogonal;
  return BasisFault::None;
}

void rotateTensor(const numeric::Tensor3& tensor, const BasisAxes& axes, BasisRotation& out) {
  // Unnormalised rows u: x', y' less its part along x', their cross product;
  // squared lengths n, with n3 = n1 n2.
  Vector u[3];
  u[0] = exactOf(axes.x);
  const Vector y = exactOf(axes.y);
  const Rational along = dot(y, u[0]) / dot(u[0], u[0]);
  for (int k = 0; k < 3; ++k)
    u[1].v[k] = y.v[k] - along * u[0].v[k];
  u[2] = {{u[0].v[1] * u[1].v[2] - u[0].v[2] * u[1].v[1],
           u[0].v[2] * u[1].v[0] - u[0].v[0] * u[1].v[2],
           u[0].v[0] * u[1].v[1] - u[0].v[1] * u[1].v[0]}};
  const Rational n[3] = {dot(u[0], u[0]), dot(u[1], u[1]), dot(u[0], u[0]) * dot(u[1], u[1])};
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k)  // u / sqrt(n) = (u / n) sqrt(n)
      out.cosines[i][k] = exact::nearestSurd(Rational(0), u[i].v[k] / n[i], n[i]);

  out.finite = finiteTensor(tensor);
  if (!out.finite) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    for (auto& row : out.rotated)
      for (float& x : row)
        x = kNaN;
    out.i1 = out.i2 = out.i3 = kNaN;
    return;
  }
  Rational t[3][3];
  for (int k = 0; k < 3; ++k)
    for (int l = 0; l < 3; ++l)
      t[k][l] = exact::exactValue(tensor(k + 1, l + 1));
  // s(i, j) = u_i T u_j^T; the rotated entry is s / sqrt(n_i n_j).
  Rational s[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      Rational sum = 0;
      for (int k = 0; k < 3; ++k)
        for (int l = 0; l < 3; ++l)
          sum += u[i].v[k] * t[k][l] * u[j].v[l];
      s[i][j] = sum;
      if (i == j)
        out.rotated[i][j] = exact::nearestRational(sum / n[i]);
      else
        out.rotated[i][j] = exact::nearestSurd(Rational(0), sum / (n[i] * n[j]), n[i] * n[j]);
    }
  // The invariants from those exact entries: every product that enters them
  // is rational (each off-diagonal root appears with its partner or in the
  // cycle, whose roots multiply to n1 n2 n3).
  const Rational d[3] = {s[0][0] / n[0], s[1][1] / n[1], s[2][2] / n[2]};
  const auto pair = [&](int i, int j) { return s[i][j] * s[j][i] / (n[i] * n[j]); };
  out.i1 = exact::nearestRational(d[0] + d[1] + d[2]);
  out.i2 = exact::nearestRational(d[0] * d[1] + d[1] * d[2] + d[2] * d[0] - pair(0, 1) -
                                  pair(1, 2) - pair(0, 2));
  const Rational n123 = n[0] * n[1] * n[2];
  const Rational cycles = (s[0][1] * s[1][2] * s[2][0] + s[0][2] * s[1][0] * s[2][1]) / n123;
  out.i3 = exact::nearestRational(d[0] * d[1] * d[2] + cycles - d[0] * pair(1, 2) -
                                  d[1] * pair(0, 2) - d[2] * pair(0, 1));
}

}  // namespace mohr
