#include "mohr/accurate_values.h"

#include <algorithm>
#include <boost/multiprecision/cpp_bin_float.hpp>
#include <cmath>

#include "mohr/exact_rounding.h"
#include "mohr/geometry.h"
#include "mohr/pass_floats.h"
#include "mohr/wide_real.h"
#include "mohr/widening.h"

namespace mohr {
namespace {

namespace mp = boost::multiprecision;
using exact::Dyadic;
using exact::Integer;
using exact::nearestRatio;
using exact::nearestRoot;

Scalar known(float x) {
  return {true, x};
}

Scalar none() {
  return {false, 0.0f};
}

// ---------------------------------------------------------------------------
// The exact part. Every float is n 2^-149 with an integer n; the symmetric
// part's entries share a smaller power of two, 2^scale, so their integers
// are as short as the entries allow. With y = 3 lambda - I1 (in units of
// 2^scale) the characteristic polynomial becomes y^3 - 3 A y - B with
//   A = I1^2 - 3 I2 (= 3 J2),  B = 2 I1^3 - 9 I1 I2 + 27 I3 (= 27 J3),
// whose discriminant is 27 (4 A^3 - B^2): all exact integers.

enum class Repeated { None, Upper, Lower, All };  // P1 = P2, P2 = P3, all three

struct Eigen {
  Integer n[3][3];  // the symmetric part, n 2^scale
  long scale;
  Integer i1, i2, i3, a, b, d4;  // d4 = 4 A^3 - B^2
  Repeated repeated;
  // Each y the integer y[k] / den when `rational` (repeated values, and
  // three distinct values that are all rational).
  bool rational;
  Integer y[3];
  Integer den;
  int integerRoot;  // of three distinct values, the one rational one, or -1
};

Integer cubic(const Eigen& x, const Integer& y) {
  return y * y * y - 3 * x.a * y - x.b;
}

// The symmetric part the solver takes, the entries above the diagonal also
// below it, each n 2^-149.
void scaledSymmetric(const numeric::Tensor3& t, Integer (&n)[3][3]) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      n[i][j] = exact::scaled(t(std::min(i, j) + 1, std::max(i, j) + 1));
}

void exactInvariants(const numeric::Tensor3& t, Eigen& x) {
  Integer n[3][3];
  scaledSymmetric(t, n);
  unsigned shift = 400;
  for (const auto& row : n)
    for (const Integer& entry : row)
      if (entry != 0)
        shift = std::min(shift, static_cast<unsigned>(mp::lsb(Integer(mp::abs(entry)))));
  if (shift == 400)
    shift = 0;
  x.scale = -149 + static_cast<long>(shift);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      x.n[i][j] = n[i][j] >> shift;
  const auto& m = x.n;
  x.i1 = m[0][0] + m[1][1] + m[2][2];
  x.i2 = m[0][0] * m[1][1] + m[1][1] * m[2][2] + m[2][2] * m[0][0] - m[0][1] * m[0][1] -
         m[1][2] * m[1][2] - m[0][2] * m[0][2];
  x.i3 = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[1][2]) -
         m[0][1] * (m[0][1] * m[2][2] - m[1][2] * m[0][2]) +
         m[0][2] * (m[0][1] * m[1][2] - m[1][1] * m[0][2]);
  x.a = x.i1 * x.i1 - 3 * x.i2;
  x.b = 2 * x.i1 * x.i1 * x.i1 - 9 * x.i1 * x.i2 + 27 * x.i3;
  x.d4 = 4 * x.a * x.a * x.a - x.b * x.b;
  x.rational = false;
  x.integerRoot = -1;
  x.den = 1;
  if (x.a == 0) {  // a hydrostatic state: y = 0 three times
    x.repeated = Repeated::All;
    x.rational = true;
    x.y[0] = x.y[1] = x.y[2] = 0;
  } else if (x.d4 == 0) {
    // A double root: y^3 - 3 A y - B = (y - 2r)(y + r)^2 with r = -B / (2 A),
    // the single root B / A; over the denominator 2 A.
    x.rational = true;
    x.den = 2 * x.a;
    const Integer single = 2 * x.b, twice = -x.b;
    x.repeated = x.b > 0 ? Repeated::Lower : Repeated::Upper;
    x.y[0] = x.b > 0 ? single : twice;
    x.y[1] = twice;
    x.y[2] = x.b > 0 ? twice : single;
  } else {
    x.repeated = Repeated::None;
  }
}

// ---------------------------------------------------------------------------
// The numeric part, at a precision of `Bits` bits.

// A dot product of unit directions beyond this tells their sides apart at any
// of the precisions; below it they are taken as perpendicular.
constexpr double kClearlyFacing = 0x1p-20;

// A value below 2^-16 of the largest is polished, in at most 8 steps (each
// doubles its digits).
constexpr int kSmallValueBits = 16;
constexpr int kSmallValueSteps = 8;

// Where each numeric quantity sits in an approximation.
enum Slot {
  kPrincipal = 0,
  kShear = 3,
  kShearNormal = 6,
  kTresca = 9,
  kLode = 10,
  kSecondNormal = 11,
  kSecondShear = 12,
  kDirection = 13,  // 3 x 3
  kAngle = 22,      // 3 x 3
  kPlane = 31,      // 2 x 3
  kSlots = 37
};

struct Approximation {
  Dyadic slot[kSlots];
  Integer nearestY[3];  // each y rounded to an integer
};

// The three roots of y^3 - 3 A y - B, largest first, and their gaps, in forms
// that keep the gaps' digits: the root apart from the other two from the
// trigonometric form, polished by Newton's method; the pair as its mean plus
// and minus half its gap, the gap from the discriminant,
// (y2 - y3)^2 = 27 (4 A^3 - B^2) / f'(y1)^2.
template <unsigned Bits>
void roots(const Eigen& x, Real<Bits> (&y)[3], Real<Bits>& g12, Real<Bits>& g23, Real<Bits>& g13) {
  using R = Real<Bits>;
  if (x.rational) {
    const R den(x.den);
    for (int k = 0; k < 3; ++k)
      y[k] = R(x.y[k]) / den;
    g12 = R(Integer(x.y[0] - x.y[1])) / den;
    g23 = R(Integer(x.y[1] - x.y[2])) / den;
    g13 = R(Integer(x.y[0] - x.y[2])) / den;
    return;
  }
  const R a(x.a), b(x.b);
  const R r = mp::sqrt(a);
  R c = b / (2 * a * r);
  c = mp::fmin(mp::fmax(c, R(-1)), R(1));
  // c >= 0: P1 stands apart (P2 and P3 may be close); c < 0: P3 does. Its
  // root 2 r cos(acos(c) / 3), or with + 2 pi / 3, in double is only where
  // Newton's method starts: the steps make it exact to the precision,
  // doubling the digits each (f' is at least 6 A there).
  const bool upperApart = c >= 0;
  const double phi = std::acos(c.template convert_to<double>()) / 3.0;
  const double start = std::cos(upperApart ? phi : phi + 2.0943951023931955);
  R apart = 2 * r * R(start);
  for (int digits = 40; digits < static_cast<int>(Bits) * 2 + 16; digits *= 2) {
    const R slope = 3 * (apart * apart - a);
    if (slope == 0)
      break;
    apart -= (apart * apart * apart - 3 * a * apart - b) / slope;
  }
  const R mean = -apart / 2;
  const R half = mp::sqrt(27 * R(x.d4)) / (3 * (apart * apart - a)) / 2;
  if (upperApart) {
    y[0] = apart;
    y[1] = mean + half;
    y[2] = mean - half;
    g23 = 2 * half;
    g12 = apart * 3 / 2 - half;
    g13 = apart * 3 / 2 + half;
  } else {
    y[2] = apart;
    y[0] = mean + half;
    y[1] = mean - half;
    g12 = 2 * half;
    g23 = -apart * 3 / 2 - half;
    g13 = -apart * 3 / 2 + half;
  }
}

// Whether a unit direction turns around to face the report's: when their
// dot product is clearly negative; when it is near 0 (the report's direction
// not finite, or mixed with another value's), so that its largest component
// (the first of equal ones) is positive. Either way the same at every
// precision.
template <unsigned Bits>
bool turnsAround(const Real<Bits> (&unit)[3], const float (&report)[3]) {
  Real<Bits> towards = 0;
  for (int i = 0; i < 3; ++i)
    towards += unit[i] * Real<Bits>(widen(report[i]));
  if (mp::isfinite(towards) && mp::abs(towards) > kClearlyFacing)
    return towards < 0;
  int largest = 0;
  for (int i = 1; i < 3; ++i)
    if (mp::abs(unit[i]) > mp::abs(unit[largest]) + kClearlyFacing)
      largest = i;
  return unit[largest] < 0;
}

bool directionExists(Repeated repeated, int k) {
  switch (repeated) {
    case Repeated::None:
      return true;
    case Repeated::Upper:
      return k == 2;
    case Repeated::Lower:
      return k == 0;
    case Repeated::All:
      return false;
  }
  return false;
}

// Every numeric quantity at `Bits` bits.
template <unsigned Bits>
void approximate(const Eigen& x, const PanelValues& panel, Approximation& out) {
  using R = Real<Bits>;
  R y[3], g12, g23, g13;
  roots<Bits>(x, y, g12, g23, g13);
  for (int k = 0; k < 3; ++k)
    out.nearestY[k] = mp::round(y[k]).template convert_to<Integer>();
  const int s = static_cast<int>(x.scale);
  const R i1(x.i1);
  R lambda[3];  // in units of 2^scale
  R largest = 0;
  for (int k = 0; k < 3; ++k) {
    lambda[k] = (i1 + y[k]) / 3;
    largest = mp::fmax(largest, mp::abs(lambda[k]));
  }
  const R gaps[3] = {g12, g23, g13};
  // A value far below the largest loses its digits in I1 + y: Newton's
  // method on lambda^3 - I1 lambda^2 + I2 lambda - I3, whose exact
  // coefficients keep them, gives them back; a step is kept only within
  // half the value's distance to the others.
  bool small[3];
  static constexpr int kGapOf[3][2] = {{0, 2}, {0, 1}, {1, 2}};  // the gaps at each value
  for (int k = 0; k < 3; ++k) {
    small[k] = mp::abs(lambda[k]) < mp::ldexp(largest, -kSmallValueBits);
    if (!small[k])
      continue;
    const R reach = mp::fmin(gaps[kGapOf[k][0]], gaps[kGapOf[k][1]]) / 6;
    const R c1(x.i1), c2(x.i2), c3(x.i3);
    const R start = lambda[k];
    for (int step = 0; step < kSmallValueSteps; ++step) {
      const R& l = lambda[k];
      const R value = ((l - c1) * l + c2) * l - c3;
      const R slope = (3 * l - 2 * c1) * l + c2;
      if (slope == 0)
        break;
      const R next = l - value / slope;
      if (!(mp::abs(next - start) < reach))
        break;
      lambda[k] = next;
    }
  }
  for (int k = 0; k < 3; ++k)
    out.slot[kPrincipal + k] = dyadic<Bits>(mp::ldexp(lambda[k], s));
  for (int k = 0; k < 3; ++k)
    out.slot[kShear + k] = dyadic<Bits>(mp::ldexp(gaps[k] / 6, s));
  // (Pi + Pj) / 2 = (2 I1 - yk) / 6, k the third index; of two small values
  // from the values themselves.
  static constexpr int kThird[3] = {2, 0, 1};
  static constexpr int kPair[3][2] = {{0, 1}, {1, 2}, {0, 2}};
  for (int k = 0; k < 3; ++k) {
    const int i = kPair[k][0], j = kPair[k][1];
    const R sum = small[i] && small[j] ? (lambda[i] + lambda[j]) / 2 : (2 * i1 - y[kThird[k]]) / 6;
    out.slot[kShearNormal + k] = dyadic<Bits>(mp::ldexp(sum, s));
  }
  out.slot[kTresca] = dyadic<Bits>(mp::ldexp(g13 / 3, s));
  const R degreesPerRadian = 45 / quarterPi<Bits>();
  out.slot[kLode] = dyadic<Bits>(angleOf<Bits>(mp::sqrt(R(3)) * g23, g12 + g13) * degreesPerRadian);

  R w[3];
  R length = 0;
  for (int i = 0; i < 3; ++i) {
    const R m(widen(panel.secondVector.component[i]));
    w[i] = m * m;
    length += w[i];
  }
  if (length != 0) {
    R weighted = 0;
    for (int k = 0; k < 3; ++k)
      weighted += lambda[k] * w[k];
    out.slot[kSecondNormal] = dyadic<Bits>(mp::ldexp(weighted / length, s));
    const R pairs = g12 * g12 * w[0] * w[1] + g23 * g23 * w[1] * w[2] + g13 * g13 * w[0] * w[2];
    out.slot[kSecondShear] = dyadic<Bits>(mp::ldexp(mp::sqrt(pairs) / 3 / length, s));
  }

  R direction[3][3];
  for (int k = 0; k < 3; ++k) {
    if (!directionExists(x.repeated, k))
      continue;
    // The largest cross product of two rows of T - lambda 1.
    R rows[3][3];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        rows[i][j] = i == j ? R(x.n[i][j]) - lambda[k] : R(x.n[i][j]);
    static constexpr int kRowPairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    R best[3];
    R bestLength = -1;
    for (const auto& pair : kRowPairs) {
      const R* p = rows[pair[0]];
      const R* q = rows[pair[1]];
      const R c[3] = {p[1] * q[2] - p[2] * q[1], p[2] * q[0] - p[0] * q[2],
                      p[0] * q[1] - p[1] * q[0]};
      const R l = c[0] * c[0] + c[1] * c[1] + c[2] * c[2];
      if (l > bestLength) {
        bestLength = l;
        for (int i = 0; i < 3; ++i)
          best[i] = c[i];
      }
    }
    const R norm = mp::sqrt(bestLength);
    for (R& c : best)
      c /= norm;
    const bool turn = turnsAround<Bits>(best, panel.direction(k).component);
    for (int i = 0; i < 3; ++i) {
      direction[k][i] = turn ? -best[i] : best[i];
      out.slot[kDirection + 3 * k + i] = dyadic<Bits>(direction[k][i]);
    }
    for (int i = 0; i < 3; ++i) {
      const R& b = direction[k][(i + 1) % 3];
      const R& c = direction[k][(i + 2) % 3];
      out.slot[kAngle + 3 * k + i] =
          dyadic<Bits>(angleOf<Bits>(mp::sqrt(b * b + c * c), direction[k][i]) * degreesPerRadian);
    }
  }
  if (x.repeated == Repeated::None) {
    const R half = mp::sqrt(R(0.5));
    for (int i = 0; i < 3; ++i) {
      out.slot[kPlane + i] = dyadic<Bits>((direction[0][i] + direction[2][i]) * half);
      out.slot[kPlane + 3 + i] = dyadic<Bits>((direction[0][i] - direction[2][i]) * half);
    }
  }
}

// The precisions, each about twice the one before.
constexpr int kLevels = 5;
constexpr long kLevelBits[kLevels] = {128, 256, 512, 1536, 4096};

void approximateAt(int level, const Eigen& x, const PanelValues& panel, Approximation& out) {
  switch (level) {
    case 0:
      return approximate<128>(x, panel, out);
    case 1:
      return approximate<256>(x, panel, out);
    case 2:
      return approximate<512>(x, panel, out);
    case 3:
      return approximate<1536>(x, panel, out);
    default:
      return approximate<4096>(x, panel, out);
  }
}

// The first precision to try: 64 bits beyond what the roots' size takes to
// tell an integer root, and beyond what the gaps cost a direction, whose
// cross product is of the size of the product of the two gaps at its value:
// log2(4A / (g g')) <= log2(16 A^(3/2) / sqrt(27 (4 A^3 - B^2))).
int firstLevel(const Eigen& x) {
  long need = 64;
  if (x.a != 0) {
    const long bitsA = static_cast<long>(mp::msb(x.a)) + 1;
    need = std::max(need, bitsA / 2 + 2 + 24);
    if (x.d4 != 0) {
      const long bitsD = static_cast<long>(mp::msb(Integer(27 * x.d4))) + 1;
      need = std::max(need, 4 + (3 * bitsA) / 2 - bitsD / 2 + 64);
    }
  }
  int level = 0;
  while (level + 2 < kLevels && kLevelBits[level] < need)
    ++level;
  return level;
}

// Three distinct values of which one or all are rational: a rational root of
// the monic integer cubic is an integer, and the numeric roots tell which
// integers to try. With one root Y found, the other two solve
// y^2 + Y y + Y^2 - 3A = 0: rational when 12A - 3Y^2 is a square; else Y's
// place among them follows from exact comparisons (two roots may round to
// the same integer).
void findIntegerRoots(Eigen& x, const Approximation& first) {
  int k = 0;
  while (k < 3 && cubic(x, first.nearestY[k]) != 0)
    ++k;
  if (k == 3)
    return;
  const Integer y = first.nearestY[k];
  const Integer q = 12 * x.a - 3 * y * y;  // > 0: the values are distinct
  Integer rest;
  const Integer s = mp::sqrt(q, rest);
  if (rest == 0 && mp::bit_test(Integer(mp::abs(Integer(y + s))), 0) == 0) {
    Integer v[3] = {y, (-y + s) / 2, (-y - s) / 2};
    std::sort(v, v + 3, [](const Integer& a, const Integer& b) { return a > b; });
    x.rational = true;
    x.den = 1;
    for (int i = 0; i < 3; ++i)
      x.y[i] = v[i];
    return;
  }
  // (-Y + sqrt q)/2 > Y when sqrt q > 3Y; (-Y - sqrt q)/2 > Y when 3Y < -sqrt q.
  const Integer y9 = 9 * y * y;
  const int above = ((y < 0 || q > y9) ? 1 : 0) + ((y < 0 && y9 > q) ? 1 : 0);
  x.integerRoot = above;
  x.y[above] = y;
}

// Which slots the state defines.
void slotsDefined(const Eigen& x, const PanelValues& panel, bool (&defined)[kSlots]) {
  for (bool& d : defined)
    d = true;
  defined[kLode] = x.repeated != Repeated::All;
  const Float3 m = floatsOf(panel.secondVector);
  const bool second = m.component[0] != 0.0f || m.component[1] != 0.0f || m.component[2] != 0.0f;
  defined[kSecondNormal] = defined[kSecondShear] = second;
  for (int k = 0; k < 3; ++k)
    for (int i = 0; i < 3; ++i)
      defined[kDirection + 3 * k + i] = defined[kAngle + 3 * k + i] =
          directionExists(x.repeated, k);
  for (int i = 0; i < 6; ++i)
    defined[kPlane + i] = x.repeated == Repeated::None;
}

// Each numeric quantity's float, from two precisions that agree on it, the
// difference taken as the error of the lower one: raised until every
// rounding is certain. Only a quantity whose exact value is a boundary
// between two floats is left uncertain at the last precision; it takes the
// even neighbour.
// `lower` comes in at the first level.
void numericSlots(const Eigen& x, const PanelValues& panel, const bool (&defined)[kSlots],
                  Approximation& lower, float (&value)[kSlots]) {
  bool settled[kSlots];
  for (int i = 0; i < kSlots; ++i)
    settled[i] = !defined[i];
  static Approximation upper;
  int level = firstLevel(x);
  approximateAt(level + 1, x, panel, upper);
  for (;;) {
    bool all = true;
    for (int i = 0; i < kSlots; ++i) {
      if (settled[i])
        continue;
      Dyadic error = exact::distance(upper.slot[i], lower.slot[i]);
      error.m *= 4;
      bool certain = false;
      value[i] = exact::nearestWithin(upper.slot[i], error, certain);
      if (!certain && level + 2 == kLevels)
        value[i] = exact::nearestTieWithin(upper.slot[i], error);
      settled[i] = certain || level + 2 == kLevels;
      all = all && settled[i];
    }
    if (all)
      return;
    ++level;
    std::swap(lower, upper);
    approximateAt(level + 1, x, panel, upper);
  }
}

// The quantities of rational values, exactly: each y = Y / den and each
// value (I1 den + Y) / (3 den) 2^scale.
void rationalSlots(const Eigen& x, const PanelValues& panel, float (&value)[kSlots]) {
  const Integer& den = x.den;
  const Integer* y = x.y;
  const long s = x.scale;
  for (int k = 0; k < 3; ++k)
    value[kPrincipal + k] = nearestRatio(x.i1 * den + y[k], 3 * den, s);
  const Integer gaps[3] = {y[0] - y[1], y[1] - y[2], y[0] - y[2]};
  for (int k = 0; k < 3; ++k)
    value[kShear + k] = nearestRatio(gaps[k], 6 * den, s);
  static constexpr int kThird[3] = {2, 0, 1};
  for (int k = 0; k < 3; ++k)
    value[kShearNormal + k] = nearestRatio(2 * x.i1 * den - y[kThird[k]], 6 * den, s);
  value[kTresca] = nearestRatio(gaps[2], 3 * den, s);
  if (x.repeated == Repeated::Lower)
    value[kLode] = 0.0f;
  else if (x.repeated == Repeated::Upper)
    value[kLode] = 60.0f;

  Integer w[3];
  Integer length = 0;
  for (int i = 0; i < 3; ++i) {
    const Integer m = exact::scaled(panel.secondVector.component[i]);
    w[i] = m * m;
    length += w[i];
  }
  if (length != 0) {
    Integer weighted = 0;
    for (int k = 0; k < 3; ++k)
      weighted += (x.i1 * den + y[k]) * w[k];
    value[kSecondNormal] = nearestRatio(weighted, 3 * den * length, s);
    const Integer pairs = gaps[0] * gaps[0] * w[0] * w[1] + gaps[1] * gaps[1] * w[1] * w[2] +
                          gaps[2] * gaps[2] * w[0] * w[2];
    value[kSecondShear] = nearestRoot(pairs, 9 * den * den * length * length, 2 * s);
  }

  // A direction: the largest cross product of two rows of
  // 3 den (T - lambda 1), all integers; each component sqrt(c_i^2 / |c|^2).
  for (int k = 0; k < 3; ++k) {
    if (!directionExists(x.repeated, k))
      continue;
    Integer rows[3][3];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        rows[i][j] = 3 * den * x.n[i][j] - (i == j ? Integer(x.i1 * den + y[k]) : Integer(0));
    static constexpr int kRowPairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    Integer best[3];
    Integer bestLength = -1;
    for (const auto& pair : kRowPairs) {
      const Integer* p = rows[pair[0]];
      const Integer* q = rows[pair[1]];
      const Integer c[3] = {p[1] * q[2] - p[2] * q[1], p[2] * q[0] - p[0] * q[2],
                            p[0] * q[1] - p[1] * q[0]};
      const Integer l = c[0] * c[0] + c[1] * c[1] + c[2] * c[2];
      if (l > bestLength) {
        bestLength = l;
        for (int i = 0; i < 3; ++i)
          best[i] = c[i];
      }
    }
    float component[3];
    Real<128> unit[3];
    for (int i = 0; i < 3; ++i) {
      component[i] = nearestRoot(best[i] * best[i], bestLength, 0);
      if (best[i] < 0)
        component[i] = -component[i];
      unit[i] = Real<128>(widen(component[i]));
    }
    const bool turn = turnsAround<128>(unit, panel.direction(k).component);
    for (int i = 0; i < 3; ++i)
      value[kDirection + 3 * k + i] = turn && component[i] != 0.0f ? -component[i] : component[i];
  }
}

// ---------------------------------------------------------------------------
// The quantities that need no principal value: exact rationals and square
// roots of rationals.

void invariantQuantities(const numeric::Tensor3& t, AccurateValues& out) {
  Integer n[3][3];
  scaledSymmetric(t, n);
  const Integer i1 = n[0][0] + n[1][1] + n[2][2];
  const Integer i2 = n[0][0] * n[1][1] + n[1][1] * n[2][2] + n[2][2] * n[0][0] - n[0][1] * n[0][1] -
                     n[1][2] * n[1][2] - n[0][2] * n[0][2];
  const Integer i3 = n[0][0] * (n[1][1] * n[2][2] - n[1][2] * n[1][2]) -
                     n[0][1] * (n[0][1] * n[2][2] - n[1][2] * n[0][2]) +
                     n[0][2] * (n[0][1] * n[1][2] - n[1][1] * n[0][2]);
  const Integer a = i1 * i1 - 3 * i2;                          // 3 J2
  const Integer b = 2 * i1 * i1 * i1 - 9 * i1 * i2 + 27 * i3;  // 27 J3
  out.i1 = known(nearestRatio(i1, 1, -149));
  out.i2 = known(nearestRatio(i2, 1, -298));
  out.i3 = known(nearestRatio(i3, 1, -447));
  out.j2 = known(nearestRatio(a, 3, -298));
  out.j3 = known(nearestRatio(b, 27, -447));
  out.mean = known(nearestRatio(i1, 3, -149));
  out.vonMises = known(nearestRoot(a, 1, -298));
  out.octahedralShear = known(nearestRoot(2 * a, 9, -298));
  out.octahedralShearStrain = known(nearestRoot(8 * a, 9, -298));
  out.equivalentStrain = known(nearestRoot(4 * a, 9, -298));
  if (a == 0) {
    out.triaxiality = none();
  } else {
    const float t2 = nearestRoot(i1 * i1, 9 * a, 0);
    out.triaxiality = known(i1 < 0 ? -t2 : t2);
  }
}

// The first direction, with all nine entries: w = T v, normal (w.v)/(v.v);
// with W, V the integers of w 2^298 and v 2^149, P = W.V and Q = V.V:
// |w|^2 / |v|^2 = W.W / Q 2^-298, the shear's square sum (Q W - P V)^2 / Q^3 2^-298.
void firstDirection(const PanelValues& panel, AccurateValues& out) {
  Integer v[3], w[3];
  for (int i = 0; i < 3; ++i)
    v[i] = exact::scaled(panel.firstVector.component[i]);
  for (int i = 0; i < 3; ++i) {
    w[i] = 0;
    for (int j = 0; j < 3; ++j)
      w[i] += exact::scaled(panel.tensor(i + 1, j + 1)) * v[j];
  }
  const Integer p = w[0] * v[0] + w[1] * v[1] + w[2] * v[2];
  const Integer q = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
  if (q == 0) {
    out.firstNormal = out.firstShear = out.firstMagnitude = none();
    return;
  }
  out.firstNormal = known(nearestRatio(p, q, -149));
  out.firstMagnitude = known(nearestRoot(w[0] * w[0] + w[1] * w[1] + w[2] * w[2], q, -298));
  Integer rest = 0;
  for (int i = 0; i < 3; ++i) {
    const Integer u = q * w[i] - p * v[i];
    rest += u * u;
  }
  out.firstShear = known(nearestRoot(rest, q * q * q, -298));
}

// G, lambda and K from E = e 2^-149 and nu = n 2^-149: 1 + nu = (2^149 + n) 2^-149.
void elasticModuli(const PanelValues& panel, AccurateValues& out) {
  const Integer e = exact::scaled(panel.youngModulus);
  const Integer n = exact::scaled(panel.poissonRatio);
  const Integer one = Integer(1) << 149;
  const Integer onePlus = one + n, oneMinus = one - 2 * n;
  out.shearModulus = onePlus == 0 ? none() : known(nearestRatio(e, 2 * onePlus, 0));
  out.lame =
      onePlus == 0 || oneMinus == 0 ? none() : known(nearestRatio(e * n, onePlus * oneMinus, 0));
  out.bulkModulus = oneMinus == 0 ? none() : known(nearestRatio(e, 3 * oneMinus, 0));
}

// ---------------------------------------------------------------------------
// A tensor, vector or modulus that is not finite: the report's values, the
// rest in double, as far as they go.

bool finite(const float* x, int count) {
  for (int i = 0; i < count; ++i)
    if (!std::isfinite(x[i]))
      return false;
  return true;
}

Scalar inDouble(double x) {
  return known(exact::nearestToDouble(x));
}

void reportsValues(const PanelValues& panel, AccurateValues& out) {
  const analysis::PrincipalValues& principal = panel.principal;
  double p[3];
  for (int k = 0; k < 3; ++k) {
    p[k] = widen(principal.value[k]);
    out.principal[k] = known(principal.value[k]);
    out.direction[k].defined = out.angle[k].defined = true;
    const Float3 direction = panel.direction(k);
    for (int i = 0; i < 3; ++i) {
      out.direction[k].value[i] = direction.component[i];
      out.angle[k].value[i] = principal.angle[k][i];
    }
  }
  out.principalShear[0] = inDouble((p[0] - p[1]) / 2.0);
  out.principalShear[1] = inDouble((p[1] - p[2]) / 2.0);
  out.principalShear[2] = known(principal.maximumShear);
  out.shearPlaneNormal[0] = inDouble((p[0] + p[1]) / 2.0);
  out.shearPlaneNormal[1] = inDouble((p[1] + p[2]) / 2.0);
  out.shearPlaneNormal[2] = inDouble((p[0] + p[2]) / 2.0);
  out.tresca = inDouble(p[0] - p[2]);
  for (int i = 0; i < 3; ++i) {
    const double n1 = widen(out.direction[0].value[i]), n3 = widen(out.direction[2].value[i]);
    out.maximumShearNormal[0].value[i] = exact::nearestToDouble((n1 + n3) * std::sqrt(0.5));
    out.maximumShearNormal[1].value[i] = exact::nearestToDouble((n1 - n3) * std::sqrt(0.5));
  }
  out.maximumShearNormal[0].defined = out.maximumShearNormal[1].defined = true;
  out.secondNormal = known(panel.second.parts.normal);
  out.secondShear = known(panel.second.parts.shear);
  const numeric::Tensor3& t = panel.tensor;
  const double a11 = widen(t(1, 1)), a22 = widen(t(2, 2)), a33 = widen(t(3, 3));
  const double a12 = widen(t(1, 2)), a13 = widen(t(1, 3)), a23 = widen(t(2, 3));
  const double i1 = a11 + a22 + a33;
  const double i2 = a11 * a22 + a22 * a33 + a33 * a11 - a12 * a12 - a23 * a23 - a13 * a13;
  const double i3 =
      a11 * (a22 * a33 - a23 * a23) - a12 * (a12 * a33 - a23 * a13) + a13 * (a12 * a23 - a22 * a13);
  const double j2 = (i1 * i1 - 3.0 * i2) / 3.0;
  out.i1 = inDouble(i1);
  out.i2 = inDouble(i2);
  out.i3 = inDouble(i3);
  out.j2 = inDouble(j2);
  out.j3 = inDouble((2.0 * i1 * i1 * i1 - 9.0 * i1 * i2 + 27.0 * i3) / 27.0);
  out.mean = inDouble(i1 / 3.0);
  out.vonMises = inDouble(std::sqrt(3.0 * j2));
  out.octahedralShear = inDouble(std::sqrt(2.0 * j2 / 3.0));
  out.octahedralShearStrain = inDouble(2.0 * std::sqrt(2.0 * j2 / 3.0));
  out.equivalentStrain = inDouble(2.0 * std::sqrt(j2 / 3.0));
  out.triaxiality = inDouble(i1 / 3.0 / std::sqrt(3.0 * j2));
  out.lodeAngle =
      inDouble(std::atan2(std::sqrt(3.0) * (p[1] - p[2]), (p[0] - p[1]) + (p[0] - p[2])) *
               (45.0 / std::atan(1.0)));
}

}  // namespace

void computeAccurate(const PanelValues& panel, AccurateValues& out) {
  out = AccurateValues{};
  out.finite = finiteTensor(panel.tensor);
  if (!out.finite) {
    reportsValues(panel, out);
  } else {
    invariantQuantities(panel.tensor, out);
    static Eigen x;
    exactInvariants(panel.tensor, x);
    bool defined[kSlots];
    slotsDefined(x, panel, defined);
    float value[kSlots] = {};
    static Approximation first;
    const bool rational = x.rational;
    approximateAt(firstLevel(x), x, panel, first);
    if (!rational)
      findIntegerRoots(x, first);
    // Found rational, the values are the same, carried exactly from here.
    numericSlots(x, panel, defined, first, value);
    if (x.rational) {
      rationalSlots(x, panel, value);
    } else if (x.integerRoot >= 0) {
      // The sum of the two irrational values is rational.
      static constexpr int kPairNormal[3] = {1, 2, 0};  // (P2+P3)/2, (P1+P3)/2, (P1+P2)/2
      value[kShearNormal + kPairNormal[x.integerRoot]] =
          nearestRatio(2 * x.i1 - x.y[x.integerRoot], 6, x.scale);
    }
    const auto scalar = [&](int slot) { return defined[slot] ? known(value[slot]) : none(); };
    const auto vector = [&](int slot) {
      Vector v{defined[slot], {}};
      for (int i = 0; i < 3; ++i)
        v.value[i] = defined[slot] ? value[slot + i] : 0.0f;
      return v;
    };
    for (int k = 0; k < 3; ++k) {
      out.principal[k] = scalar(kPrincipal + k);
      out.principalShear[k] = scalar(kShear + k);
      out.shearPlaneNormal[k] = scalar(kShearNormal + k);
      out.direction[k] = vector(kDirection + 3 * k);
      out.angle[k] = vector(kAngle + 3 * k);
    }
    out.maximumShearNormal[0] = vector(kPlane);
    out.maximumShearNormal[1] = vector(kPlane + 3);
    out.tresca = scalar(kTresca);
    out.lodeAngle = scalar(kLode);
    out.secondNormal = scalar(kSecondNormal);
    out.secondShear = scalar(kSecondShear);
  }
  if (out.finite && finite(floatsOf(panel.firstVector).component, 3)) {
    firstDirection(panel, out);
  } else {
    const analysis::DirectionParts& parts = panel.first.parts;
    out.firstMagnitude = known(parts.magnitude);
    out.firstNormal = known(parts.normal);
    out.firstShear = known(parts.shear);
  }
  if (std::isfinite(panel.youngModulus) && std::isfinite(panel.poissonRatio)) {
    elasticModuli(panel, out);
  } else {
    const double e = widen(panel.youngModulus), nu = widen(panel.poissonRatio);
    out.shearModulus = inDouble(e / (2.0 * (1.0 + nu)));
    out.lame = inDouble(e * nu / ((1.0 + nu) * (1.0 - 2.0 * nu)));
    out.bulkModulus = inDouble(e / (3.0 * (1.0 - 2.0 * nu)));
  }
}

}  // namespace mohr
