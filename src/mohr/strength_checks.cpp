/*
 * Rounds factors of safety to the nearest float without trusting an uncertain last bit.
 * strengthChecks first derives the limit lines from the strengths alone, then takes the von Mises
 * factor from the invariants in closed form. The other factors need principal values, so
 * boundFactors and PrincipalBounds::refine alternate until both ends of each quotient round to the
 * same float. The governing criteria are marked last, as they compare the finished factors.
 */
#include "mohr/strength_checks.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "mohr/certain_angle.h"
#include "mohr/pass_floats.h"
#include "mohr/principal_bounds.h"

namespace mohr {
namespace {

using exact::Rational;
using exact::Surd;

constexpr float kInfinity = std::numeric_limits<float>::infinity();

struct Interval {
  Rational low;
  Rational high;
};

// Bounds |x| for x in [low, high]: [-5, -4] gives [4, 5], and [-3, 2], which holds 0, gives [0,
// 3].
Interval magnitude(const Rational& low, const Rational& high) {
  if (low >= 0)
    return {low, high};
  if (high <= 0)
    return {-high, -low};
  return {Rational(0), std::max(Rational(-low), high)};
}

// S / x over x in [low, high]: false while the interval holds 0 and is not it.
bool quotient(const Rational& s, const Interval& x, Interval& out) {
  if (x.low == 0 && x.high == 0)
    return false;
  // Overlapping bounds of P1 and P3 can push the low end to 0 or below, where dividing by it
  // bounds nothing; more narrowing is needed.
  if (x.low <= 0)
    return false;
  // The ends swap, as a larger divisor gives a smaller quotient: 12 over [2, 3] gives [4, 6].
  out = {s / x.high, s / x.low};
  return true;
}

// The factors that need the principal values, from their bounds; false until
// each rounding is certain.
bool boundFactors(const PrincipalBounds& p, const Strengths& s, StrengthChecks& out) {
  bool certain = true;
  // Stores a factor as final only when both ends round alike; otherwise clears `certain` and,
  // where a quotient exists, leaves a provisional value.
  const auto settle = [&](Criterion c, const Rational& numerator, const Interval& divisor) {
    const int i = static_cast<int>(c);
    if (divisor.high == 0) {  // exactly 0
      out.factor[i] = kInfinity;
      return;
    }
    Interval q;
    float f = 0.0f;
    if (quotient(numerator, divisor, q) && exact::sameNearest(q.low, q.high, f)) {
      out.factor[i] = f;
      return;
    }
    certain = false;
    if (quotient(numerator, divisor, q))
      out.factor[i] = exact::nearestRational(q.low);
  };
  if (s.yield) {
    const Rational strength = exact::exactValue(s.yieldStrength);
    // The least difference takes P1 low and P3 high: [5, 6] and [1, 2] give [3, 5].
    settle(Criterion::Tresca, strength, {p.low(0) - p.high(2), p.high(0) - p.low(2)});
    const Interval top = magnitude(p.low(0), p.high(0));
    const Interval bottom = magnitude(p.low(2), p.high(2));
    settle(Criterion::MaximumNormal, strength,
           {std::max(top.low, bottom.low), std::max(top.high, bottom.high)});
  }
  if (s.tensionCompression) {
    const Rational st = exact::exactValue(s.tensile);
    const Rational sc = exact::exactValue(s.compressive);
    const auto positive = [](const Rational& x) { return x > 0 ? x : Rational(0); };
    const auto negative = [](const Rational& x) { return x < 0 ? x : Rational(0); };
    // With P1 = 100, P3 = -50, St = 200 and Sc = 500 the divisor is 0.5 + 0.1 = 0.6, a factor of
    // about 1.667.
    settle(Criterion::MohrCoulomb, Rational(1),
           {positive(p.low(0)) / st - negative(p.high(2)) / sc,
            positive(p.high(0)) / st - negative(p.low(2)) / sc});
  }
  return certain;
}

}  // namespace

const char* criterionName(Criterion criterion) {
  // In the order of Criterion, whose value is the index; kKeys below must keep it too.
  static constexpr const char* kNames[kCriterionCount] = {"von Mises", "Tresca",
                                                          "maximum normal stress", "Mohr-Coulomb"};
  return kNames[static_cast<int>(criterion)];
}

const char* criterionKey(Criterion criterion) {
  static constexpr const char* kKeys[kCriterionCount] = {"von_mises", "tresca", "maximum_normal",
                                                         "mohr_coulomb"};
  return kKeys[static_cast<int>(criterion)];
}

void strengthChecks(const numeric::Tensor3& tensor, const Strengths& s, StrengthChecks& out) {
  out = StrengthChecks{};
  out.computed[static_cast<int>(Criterion::VonMises)] = s.yield;
  out.computed[static_cast<int>(Criterion::Tresca)] = s.yield;
  out.computed[static_cast<int>(Criterion::MaximumNormal)] = s.yield;
  out.computed[static_cast<int>(Criterion::MohrCoulomb)] = s.tensionCompression;
  if (s.yield)
    out.trescaLimit = exact::nearestRational(exact::exactValue(s.yieldStrength) / 2);
  if (s.tensionCompression) {
    const Rational st = exact::exactValue(s.tensile);
    const Rational sc = exact::exactValue(s.compressive);
    // Tangent to the circles through (0, St) and (-Sc, 0):
    // tau = sqrt(St Sc) / 2 + (St - Sc) / (2 sqrt(St Sc)) sigma.
    const Rational product = st * sc;
    out.cohesion = exact::nearestSurd(Rational(0), Rational(1, 2), product);
    // Dividing by the product moves the root to the numerator. St = 4 and Sc = 9 give cohesion 3
    // and slope -5/72 * 6 = -5/12.
    out.slope = exact::nearestSurd(Rational(0), (st - sc) / (2 * product), product);
    out.frictionAngle = exact::angleDegrees(Surd::rational(sc - st),
                                            Surd::rational(2) * Surd::root(product), Rational(1));
  }
  // Returns before `governing` is set, so no criterion governs such a tensor.
  if (!finiteTensor(tensor)) {
    for (int i = 0; i < kCriterionCount; ++i)
      out.factor[i] = std::numeric_limits<float>::quiet_NaN();
    return;
  }
  PrincipalBounds principal(tensor);
  if (s.yield) {
    // sqrt(3 J2) = sqrt(I1^2 - 3 I2): S / sqrt(q) = (S / q) sqrt(q).
    const Rational q = principal.i1() * principal.i1() - 3 * principal.i2();
    // Uniaxial 100 with S = 250 has q = 10000 and the factor 250 / 10000 * 100 = 2.5; q is 0 when
    // the three principal values are equal.
    const int i = static_cast<int>(Criterion::VonMises);
    out.factor[i] =
        q == 0 ? kInfinity
               : exact::nearestSurd(Rational(0), exact::exactValue(s.yieldStrength) / q, q);
  }
  // Each irrational principal value makes every factor that takes it
  // irrational, never half-way between two floats: the narrowing ends. The
  // bound on rounds (2^-32000 of the spread) is never reached.
  for (int round = 0; round < 1000 && !boundFactors(principal, s, out); ++round)
    principal.refine(32);
  float least = kInfinity;
  bool any = false;
  for (int i = 0; i < kCriterionCount; ++i)
    if (out.computed[i] && (!any || out.factor[i] < least)) {
      least = out.factor[i];
      any = true;
    }
  // Equal exact factors round to equal floats, so == finds ties: uniaxial tension makes all three
  // yield criteria govern.
  for (int i = 0; i < kCriterionCount; ++i)
    out.governing[i] = out.computed[i] && out.factor[i] == least;
}

}  // namespace mohr
