#include "mohr/accurate_values.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "mohr/widening.h"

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

// The exact sum of up to 16 doubles, rounded to a double-double: the terms
// are kept as an expansion of non-overlapping parts (each new term carried
// through them by two-sums), then added from the smallest part up.
Wide exactSum(const double* terms, int count) {
  double parts[16];
  int n = 0;
  for (int t = 0; t < count; ++t) {
    double q = terms[t];
    int kept = 0;
    for (int i = 0; i < n; ++i) {
      const Wide s = twoSum(q, parts[i]);
      if (s.lo != 0.0)
        parts[kept++] = s.lo;
      q = s.hi;
    }
    parts[kept++] = q;
    n = kept;
  }
  Wide sum{0.0, 0.0};
  for (int i = 0; i < n; ++i)
    sum = add(sum, parts[i]);
  return sum;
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
      row = add(row, twoProduct(widen(t[i <= j ? i : j][i <= j ? j : i]), v[j]));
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
    if (!(std::fabs(q.hi) < std::fabs(p.hi)) || !(std::fabs(value(subtract(next, start))) <= reach))
      break;
    l = next;
    p = q;
  }
  return l;
}

Wide root(Wide a) {
  if (!(a.hi > 0.0))
    return {std::sqrt(a.hi), 0.0};
  const double s = std::sqrt(a.hi);
  const Wide rest = subtract(a, twoProduct(s, s));
  return quickTwoSum(s, rest.hi / (2.0 * s));
}

Wide dot(const Wide (&x)[3], const Wide (&y)[3]) {
  return add(add(multiply(x[0], y[0]), multiply(x[1], y[1])), multiply(x[2], y[2]));
}

// Two eigenvalues close together: the rotations' directions of the pair
// mix them, and so do their Rayleigh quotients, down to the pair's gap. The
// pair's 2x2 block on an orthonormal double-double basis of their plane has
// the two values as mean +- sqrt(half^2 + m12^2), whose difference keeps
// its digits.
void separatePair(const float t[3][3], const double (&u)[3], const double (&w)[3], Wide& high,
                  Wide& low) {
  Wide e[3];
  Wide f[3];
  for (int i = 0; i < 3; ++i) {
    e[i] = {u[i], 0.0};
    f[i] = {w[i], 0.0};
  }
  const Wide eLength = root(dot(e, e));
  for (Wide& x : e)
    x = divide(x, eLength);
  const Wide along = dot(e, f);
  for (int i = 0; i < 3; ++i)
    f[i] = subtract(f[i], multiply(along, e[i]));
  const Wide fLength = root(dot(f, f));
  for (Wide& x : f)
    x = divide(x, fLength);
  Wide ae[3];
  Wide af[3];
  for (int i = 0; i < 3; ++i) {
    ae[i] = af[i] = {0.0, 0.0};
    for (int j = 0; j < 3; ++j) {
      const double a = widen(t[i <= j ? i : j][i <= j ? j : i]);
      ae[i] = add(ae[i], multiply(e[j], a));
      af[i] = add(af[i], multiply(f[j], a));
    }
  }
  const Wide m11 = dot(e, ae);
  const Wide m22 = dot(f, af);
  const Wide m12 = dot(e, af);
  const Wide mean = multiply(add(m11, m22), 0.5);
  const Wide half = multiply(subtract(m11, m22), 0.5);
  const Wide radius = root(add(multiply(half, half), multiply(m12, m12)));
  high = add(mean, radius);
  low = subtract(mean, radius);
}

// The direction of an eigenvalue l well apart from the others, from the
// largest cross product of two rows of A - l I in double-double: its small
// components keep their digits, which rotations in double give only
// against the largest. `v` comes in as the rotations' direction, which sets
// the sign.
void refineDirection(const float t[3][3], Wide l, double v[3]) {
  Wide rows[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const double e = widen(t[i <= j ? i : j][i <= j ? j : i]);
      rows[i][j] = i == j ? subtract(Wide{e, 0.0}, l) : Wide{e, 0.0};
    }
  double best[3] = {0.0, 0.0, 0.0};
  double bestLength = -1.0;
  static constexpr int kRowPairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
  for (const auto& pair : kRowPairs) {
    const Wide* x = rows[pair[0]];
    const Wide* y = rows[pair[1]];
    const double c[3] = {value(subtract(multiply(x[1], y[2]), multiply(x[2], y[1]))),
                         value(subtract(multiply(x[2], y[0]), multiply(x[0], y[2]))),
                         value(subtract(multiply(x[0], y[1]), multiply(x[1], y[0])))};
    const double length = (c[0] * c[0] + c[1] * c[1]) + c[2] * c[2];
    if (length > bestLength) {
      bestLength = length;
      for (int i = 0; i < 3; ++i)
        best[i] = c[i];
    }
  }
  const double length = std::sqrt(bestLength);
  if (!(length > 0.0) || !std::isfinite(length))
    return;
  double towards = 0.0;
  for (int i = 0; i < 3; ++i)
    towards += best[i] * v[i];
  for (int i = 0; i < 3; ++i)
    v[i] = (towards < 0.0 ? -best[i] : best[i]) / length;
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

  const double a11 = widen(t[0][0]), a22 = widen(t[1][1]), a33 = widen(t[2][2]);
  const double a12 = widen(t[0][1]), a13 = widen(t[0][2]), a23 = widen(t[1][2]);
  Invariants invariants;
  const double diagonal[3] = {a11, a22, a33};
  invariants.i1 = exactSum(diagonal, 3);
  // Products of two floats are exact doubles, of three exact double-doubles.
  const double pairs[6] = {a11 * a22,    a22 * a33,    a33 * a11,
                           -(a12 * a12), -(a23 * a23), -(a13 * a13)};
  invariants.i2 = exactSum(pairs, 6);
  const Wide triples[6] = {twoProduct(a11 * a22, a33),    twoProduct(a12 * a23, a13),
                           twoProduct(a12 * a23, a13),    twoProduct(-(a11 * a23), a23),
                           twoProduct(-(a22 * a13), a13), twoProduct(-(a33 * a12), a12)};
  double parts[12];
  for (int i = 0; i < 6; ++i) {
    parts[2 * i] = triples[i].hi;
    parts[2 * i + 1] = triples[i].lo;
  }
  invariants.i3 = exactSum(parts, 12);

  // Principal values and directions.
  Wide principal[3];
  if (out.finite) {
    double a[3][3];
    double v[3][3];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        a[i][j] = i <= j ? widen(t[i][j]) : 0.0;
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
    // A pair close against its own size, apart from the third value.
    for (int k = 0; k < 2; ++k)
      if (std::fabs(value(subtract(principal[k], principal[k + 1]))) <=
              std::max(std::fabs(principal[k].hi), std::fabs(principal[k + 1].hi)) * 0x1p-20 &&
          std::fabs(value(subtract(principal[0], principal[2]))) > largest * 0x1p-20)
        separatePair(t, out.direction[k], out.direction[k + 1], principal[k], principal[k + 1]);
    // Values apart from both others by more than 2^-20 of the largest get
    // their directions from the refined values.
    for (int k = 0; k < 3; ++k) {
      bool apart = largest > 0.0;
      for (int j = 0; j < 3; ++j)
        if (j != k)
          apart =
              apart && std::fabs(value(subtract(principal[k], principal[j]))) > largest * 0x1p-20;
      if (apart)
        refineDirection(t, principal[k], out.direction[k]);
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
    for (double& c : out.direction[k])
      c = c + 0.0;  // a zero component has no sign worth showing
    // From the other two components, which do not cancel near 0 and 180.
    for (int i = 0; i < 3; ++i) {
      const double c = out.direction[k][i];
      const double s =
          std::sqrt(square(out.direction[k][(i + 1) % 3]) + square(out.direction[k][(i + 2) % 3]));
      double radians = kPi / 2.0;
      if (c > 0.0)
        radians = arcTangent(s / c);
      else if (c < 0.0)
        radians = kPi - arcTangent(s / -c);
      out.angle[k][i] = std::isnan(c) ? c : radians * kDegreesPerRadian;
    }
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
        w[i] = add(w[i], twoProduct(widen(t[i][j]), widen(v[j])));
      q = add(q, multiply(w[i], widen(v[i])));
      r = add(r, twoProduct(widen(v[i]), widen(v[i])));
    }
    const Wide normal = divide(q, r);
    double rest = 0.0;
    double whole = 0.0;
    for (int i = 0; i < 3; ++i) {
      rest += square(value(subtract(w[i], multiply(normal, widen(v[i])))));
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
      m2[i] = widen(m[i]) * widen(m[i]);  // exact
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
  out.j2 =
      ((square(e12) + square(e23)) + square(e31)) / 6.0 + ((a12 * a12 + a23 * a23) + a13 * a13);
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

  const double e = widen(panel.youngModulus);
  const double nu = widen(panel.poissonRatio);
  out.shearModulus = e / (2.0 * (1.0 + nu));
  out.lame = e * nu / ((1.0 + nu) * (1.0 - 2.0 * nu));
  out.bulkModulus = e / (3.0 * (1.0 - 2.0 * nu));
}

}  // namespace mohr
