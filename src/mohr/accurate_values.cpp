#include "mohr/accurate_values.h"

#include <cmath>
#include <algorithm>
#include <initializer_list>

namespace mohr {
namespace {

// A double-double: the unevaluated sum hi + lo, |lo| at most half an ulp of hi.
struct Wide {
  double hi;
  double lo;
};

Wide twoSum(double a, double b) {
  const double s = a + b;
  const double bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}

Wide quickTwoSum(double a, double b) {
  const double s = a + b;
  return {s, b - (s - a)};
}

// Dekker's product without a fused operation: exact for the magnitudes here
// (below 2^996).
Wide twoProduct(double a, double b) {
  constexpr double kSplitter = 134217729.0;  // 2^27 + 1
  const double p = a * b;
  const double ca = kSplitter * a;
  const double ah = ca - (ca - a);
  const double al = a - ah;
  const double cb = kSplitter * b;
  const double bh = cb - (cb - b);
  const double bl = b - bh;
  return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

Wide add(Wide a, Wide b) {
  Wide s = twoSum(a.hi, b.hi);
  const Wide t = twoSum(a.lo, b.lo);
  s = quickTwoSum(s.hi, s.lo + t.hi);
  return quickTwoSum(s.hi, s.lo + t.lo);
}

Wide add(Wide a, double b) {
  return add(a, Wide{b, 0.0});
}

Wide negate(Wide a) {
  return {-a.hi, -a.lo};
}

Wide subtract(Wide a, Wide b) {
  return add(a, negate(b));
}

Wide multiply(Wide a, double b) {
  const Wide p = twoProduct(a.hi, b);
  return quickTwoSum(p.hi, p.lo + a.lo * b);
}

Wide multiply(Wide a, Wide b) {
  const Wide p = twoProduct(a.hi, b.hi);
  return quickTwoSum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

Wide divide(Wide a, Wide b) {
  const double q1 = a.hi / b.hi;
  Wide r = subtract(a, multiply(b, q1));
  const double q2 = r.hi / b.hi;
  r = subtract(r, multiply(b, q2));
  const double q3 = r.hi / b.hi;
  return add(quickTwoSum(q1, q2), q3);
}

double value(Wide a) {
  return a.hi + a.lo;
}

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegreesPerRadian = 57.29577951308232087680;

// The symmetric part the solver works on: the diagonal and the entries above it.
double entry(const double a[3][3], int i, int j) {
  return i <= j ? a[i][j] : a[j][i];
}

// Cyclic Jacobi rotations in double until no element off the diagonal is
// left that would change the diagonal; v gets the eigenvectors as columns.
void jacobi(double a[3][3], double v[3][3]) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      v[i][j] = i == j ? 1.0 : 0.0;
  static constexpr int kPairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
  for (int sweep = 0; sweep < 100; ++sweep) {
    bool rotated = false;
    for (const auto& pair : kPairs) {
      const int p = pair[0];
      const int q = pair[1];
      const double apq = a[p][q];
      if (apq == 0.0)
        continue;
      const double app = a[p][p];
      const double aqq = a[q][q];
      // Negligible against both diagonal entries: the eigenvalues do not move.
      if (std::fabs(apq) <= 0x1p-60 * (std::sqrt(std::fabs(app)) * std::sqrt(std::fabs(aqq)))) {
        a[p][q] = 0.0;
        continue;
      }
      rotated = true;
      const double theta = (aqq - app) / (2.0 * apq);
      double t;
      if (std::fabs(theta) > 1e150)
        t = 0.5 / theta;
      else
        t = (theta >= 0.0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
      const double c = 1.0 / std::sqrt(t * t + 1.0);
      const double s = t * c;
      const int r = 3 - p - q;  // the third index
      const double arp = entry(a, r, p);
      const double arq = entry(a, r, q);
      a[p][p] = app - t * apq;
      a[q][q] = aqq + t * apq;
      a[p][q] = 0.0;
      const double newRp = c * arp - s * arq;
      const double newRq = s * arp + c * arq;
      if (r < p)
        a[r][p] = newRp;
      else
        a[p][r] = newRp;
      if (r < q)
        a[r][q] = newRq;
      else
        a[q][r] = newRq;
      for (int k = 0; k < 3; ++k) {
        const double vkp = v[k][p];
        const double vkq = v[k][q];
        v[k][p] = c * vkp - s * vkq;
        v[k][q] = s * vkp + c * vkq;
      }
    }
    if (!rotated)
      return;
  }
}

// v'Av / v'v, with A the floats' symmetric part, in double-double.
Wide rayleighQuotient(const float t[3][3], const double v[3]) {
  Wide quadratic{0.0, 0.0};
  Wide length{0.0, 0.0};
  for (int i = 0; i < 3; ++i) {
    Wide row{0.0, 0.0};
    for (int j = 0; j < 3; ++j)
      row = add(row, twoProduct(static_cast<double>(t[i <= j ? i : j][i <= j ? j : i]), v[j]));
    quadratic = add(quadratic, multiply(row, v[i]));
    length = add(length, twoProduct(v[i], v[i]));
  }
  return divide(quadratic, length);
}

double square(double x) {
  return x * x;
}

// The characteristic polynomial -L^3 + I1 L^2 - I2 L + I3 and its slope.
struct Invariants {
  Wide i1;
  Wide i2;
  Wide i3;
};

Wide characteristic(const Invariants& c, Wide l) {
  return add(multiply(subtract(multiply(add(negate(l), c.i1), l), c.i2), l), c.i3);
}

Wide slope(const Invariants& c, Wide l) {
  return subtract(multiply(add(multiply(l, -3.0), multiply(c.i1, 2.0)), l), c.i2);
}

// Newton steps on the polynomial from a Rayleigh quotient, each kept only
// when it brings the polynomial nearer zero and stays within `reach`: this
// settles eigenvalues that are tiny against the others, down to an exact
// zero, which the quotient leaves at the rounding of the largest ones.
Wide polish(const Invariants& c, Wide l, double reach) {
  const Wide start = l;
  Wide p = characteristic(c, l);
  for (int step = 0; step < 8 && p.hi != 0.0; ++step) {
    const Wide d = slope(c, l);
    if (d.hi == 0.0 || !std::isfinite(d.hi))
      break;
    const Wide next = subtract(l, divide(p, d));
    const Wide q = characteristic(c, next);
    if (!(std::fabs(q.hi) < std::fabs(p.hi)) ||
        !(std::fabs(value(subtract(next, start))) <= reach))
      break;
    l = next;
    p = q;
  }
  return l;
}

}  // namespace

double arcTangent(double x) {
  if (std::isnan(x))
    return x;
  if (x < 0.0)
    return -arcTangent(-x);
  if (x > 1.0)
    return kPi / 2.0 - arcTangent(1.0 / x);
  double offset = 0.0;
  if (x > 0.41421356237309504880) {  // tan(pi/8)
    offset = kPi / 4.0;
    x = (x - 1.0) / (x + 1.0);
  }
  // x - x^3/3 + x^5/5 - ..., |x| <= tan(pi/8): 30 terms leave less than 2^-70.
  const double z = x * x;
  double sum = 0.0;
  for (int k = 29; k >= 1; --k)
    sum = (k % 2 == 1 ? -1.0 : 1.0) / (2 * k + 1) + z * sum;
  return offset + (x + x * (z * sum));
}

double arcCosineDegrees(double c) {
  if (std::isnan(c))
    return c;
  if (c >= 1.0)
    return 0.0;
  if (c <= -1.0)
    return 180.0;
  // acos c = 2 atan(sqrt((1 - c) / (1 + c))), which does not cancel near 1.
  return 2.0 * arcTangent(std::sqrt((1.0 - c) / (1.0 + c))) * kDegreesPerRadian;
}

void computeAccurate(const PanelValues& panel, AccurateValues& out) {
  out = AccurateValues{};
  const auto& t = panel.tensor;
  out.finite = true;
  for (const auto& row : t)
    for (float x : row)
      out.finite = out.finite && std::isfinite(x);

  const double a11 = t[0][0], a22 = t[1][1], a33 = t[2][2];
  const double a12 = t[0][1], a13 = t[0][2], a23 = t[1][2];
  Invariants invariants;
  invariants.i1 = add(twoSum(a11, a22), a33);
  Wide i2 = twoSum(a11 * a22, a22 * a33);  // products of two floats are exact
  for (double term : {a33 * a11, -(a12 * a12), -(a23 * a23), -(a13 * a13)})
    i2 = add(i2, term);
  invariants.i2 = i2;
  Wide i3 = twoProduct(a11 * a22, a33);
  i3 = add(i3, multiply(twoProduct(a12 * a23, a13), 2.0));
  i3 = add(i3, negate(twoProduct(a11, a23 * a23)));
  i3 = add(i3, negate(twoProduct(a22, a13 * a13)));
  i3 = add(i3, negate(twoProduct(a33, a12 * a12)));
  invariants.i3 = i3;

  // Principal values and directions.
  Wide principal[3];
  if (out.finite) {
    double a[3][3];
    double v[3][3];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        a[i][j] = i <= j ? static_cast<double>(t[i][j]) : 0.0;
    jacobi(a, v);
    int order[3] = {0, 1, 2};
    for (int i = 1; i < 3; ++i)
      for (int j = i; j > 0 && a[order[j]][order[j]] > a[order[j - 1]][order[j - 1]]; --j) {
        const int moving = order[j];
        order[j] = order[j - 1];
        order[j - 1] = moving;
      }
    for (int k = 0; k < 3; ++k) {
      double column[3];
      double length = 0.0;
      for (int i = 0; i < 3; ++i) {
        column[i] = v[i][order[k]];
        length += column[i] * column[i];
      }
      length = std::sqrt(length);
      double towards = 0.0;
      for (int i = 0; i < 3; ++i) {
        column[i] /= length;
        towards += column[i] * static_cast<double>(panel.direction[k][i]);
      }
      for (int i = 0; i < 3; ++i)
        out.direction[k][i] = towards < 0.0 ? -column[i] : column[i];
      principal[k] = rayleighQuotient(t, out.direction[k]);
    }
    double largest = 0.0;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        largest = std::max(largest, std::fabs(a[i][j]));
    for (Wide& p : principal)
      p = polish(invariants, p, largest * 0x1p-40);
    // The refinement keeps the order but for values equal to the last bits.
    for (int i = 1; i < 3; ++i)
      for (int j = i; j > 0 && value(subtract(principal[j], principal[j - 1])) > 0.0; --j) {
        const Wide moving = principal[j];
        principal[j] = principal[j - 1];
        principal[j - 1] = moving;
        for (int c = 0; c < 3; ++c) {
          const double d = out.direction[j][c];
          out.direction[j][c] = out.direction[j - 1][c];
          out.direction[j - 1][c] = d;
        }
      }
  } else {
    for (int k = 0; k < 3; ++k) {
      principal[k] = {static_cast<double>(panel.principal[k]), 0.0};
      for (int i = 0; i < 3; ++i)
        out.direction[k][i] = static_cast<double>(panel.direction[k][i]);
    }
  }
  for (int k = 0; k < 3; ++k) {
    out.principal[k] = value(principal[k]);
    for (int i = 0; i < 3; ++i)
      out.angle[k][i] = arcCosineDegrees(out.direction[k][i]);
  }
  const double d12 = value(subtract(principal[0], principal[1]));
  const double d23 = value(subtract(principal[1], principal[2]));
  const double d13 = value(subtract(principal[0], principal[2]));
  out.principalShear[0] = d12 / 2.0;
  out.principalShear[1] = d23 / 2.0;
  out.principalShear[2] = d13 / 2.0;
  out.shearPlaneNormal[0] = value(add(principal[0], principal[1])) / 2.0;
  out.shearPlaneNormal[1] = value(add(principal[1], principal[2])) / 2.0;
  out.shearPlaneNormal[2] = value(add(principal[0], principal[2])) / 2.0;
  const double half = std::sqrt(0.5);
  for (int i = 0; i < 3; ++i) {
    out.maximumShearNormal[0][i] = (out.direction[0][i] + out.direction[2][i]) * half;
    out.maximumShearNormal[1][i] = (out.direction[0][i] - out.direction[2][i]) * half;
  }
  out.tresca = d13;

  // The first direction's parts: w = T v with all nine entries, n = v / |v|.
  {
    const auto& v = panel.firstVector;
    Wide w[3];
    Wide q{0.0, 0.0};
    Wide r{0.0, 0.0};
    for (int i = 0; i < 3; ++i) {
      w[i] = {0.0, 0.0};
      for (int j = 0; j < 3; ++j)
        w[i] = add(w[i], twoProduct(static_cast<double>(t[i][j]), static_cast<double>(v[j])));
      q = add(q, multiply(w[i], static_cast<double>(v[i])));
      r = add(r, twoProduct(static_cast<double>(v[i]), static_cast<double>(v[i])));
    }
    const Wide normal = divide(q, r);
    double rest = 0.0;
    double whole = 0.0;
    for (int i = 0; i < 3; ++i) {
      rest += square(value(subtract(w[i], multiply(normal, static_cast<double>(v[i])))));
      whole += square(value(w[i]));
    }
    const double length = value(r);
    out.firstNormal = value(normal);
    out.firstShear = std::sqrt(rest / length);
    out.firstMagnitude = std::sqrt(whole / length);
  }

  // The second direction on diag(P1, P2, P3); the shear from Lagrange's
  // identity, sum over pairs of (Pi - Pj)^2 mi^2 mj^2, which does not cancel.
  {
    const auto& m = panel.secondVector;
    double m2[3];
    Wide r{0.0, 0.0};
    Wide weighted{0.0, 0.0};
    for (int i = 0; i < 3; ++i) {
      m2[i] = static_cast<double>(m[i]) * static_cast<double>(m[i]);  // exact
      r = add(r, m2[i]);
      weighted = add(weighted, multiply(principal[i], m2[i]));
    }
    const double length = value(r);
    out.secondNormal = value(divide(weighted, r));
    const double pairs = (square(d12) * (m2[0] * m2[1]) + square(d23) * (m2[1] * m2[2])) +
                         square(d13) * (m2[0] * m2[2]);
    out.secondShear = std::sqrt(pairs) / length;
  }

  // Invariants of the symmetric part.
  out.i1 = value(invariants.i1);
  out.i2 = value(invariants.i2);
  out.i3 = value(invariants.i3);
  const double e12 = value(twoSum(a11, -a22));
  const double e23 = value(twoSum(a22, -a33));
  const double e31 = value(twoSum(a33, -a11));
  out.j2 = ((square(e12) + square(e23)) + square(e31)) / 6.0 +
           ((a12 * a12 + a23 * a23) + a13 * a13);
  // 27 J3 = abc + 54 a12 a23 a13 - 9 (a a23^2 + b a13^2 + c a12^2), a = 3 s11 ...
  const Wide da = add(twoSum(2.0 * a11, -a22), -a33);
  const Wide db = add(twoSum(2.0 * a22, -a33), -a11);
  const Wide dc = add(twoSum(2.0 * a33, -a11), -a22);
  Wide j3 = multiply(multiply(da, db), dc);
  j3 = add(j3, multiply(twoProduct(a12 * a23, a13), 54.0));
  Wide squares = multiply(da, a23 * a23);
  squares = add(squares, multiply(db, a13 * a13));
  squares = add(squares, multiply(dc, a12 * a12));
  j3 = subtract(j3, multiply(squares, 9.0));
  out.j3 = value(j3) / 27.0;

  out.mean = value(add(twoSum(a11, a22), a33)) / 3.0;
  out.vonMises = std::sqrt(3.0 * out.j2);
  out.octahedralShear = std::sqrt(2.0 * out.j2 / 3.0);
  out.triaxiality = out.mean / out.vonMises;
  // tan(theta) = sqrt 3 (P2 - P3) / ((P1 - P2) + (P1 - P3)), both parts >= 0.
  const double across = d12 + d13;
  out.lodeAngle = arcTangent(std::sqrt(3.0) * d23 / across) * kDegreesPerRadian;
  out.octahedralShearStrain = 2.0 * std::sqrt(2.0 * out.j2 / 3.0);
  out.equivalentStrain = 2.0 * std::sqrt(out.j2 / 3.0);

  const double e = panel.youngModulus;
  const double nu = panel.poissonRatio;
  out.shearModulus = e / (2.0 * (1.0 + nu));
  out.lame = e * nu / ((1.0 + nu) * (1.0 - 2.0 * nu));
  out.bulkModulus = e / (3.0 * (1.0 - 2.0 * nu));
}

}  // namespace mohr
