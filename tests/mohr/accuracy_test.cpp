// The companion's accurate values against MPFR at 640 bits (the closed form
// of the eigenvalues loses half of them at a double root) on 100,000
// tensors of every shape and scale: each quantity within half an ulp of the
// exact value (the distance to it over the ulp of the float nearest it).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "input_panel.h"
#include "mohr/accurate_values.h"
#include "mohr/value_table.h"
#include "mohr/widening.h"
#include "mpfr_real.h"
#include "support/float_values.h"

namespace {

using mohr::AccurateValues;
using mohr::PanelValues;

// Near a double root the closed form keeps roughly half of these bits, about 320. The 2^-300
// allowance in the test below rests on that, so a lower precision here needs a larger allowance
// there.
constexpr mpfr_prec_t kBits = 640;

// Deterministic inputs: xorshift64*.
struct Random {
  // Must start nonzero: the shifts and exclusive-ors turn zero into zero, and each draw would then
  // be 0.
  std::uint64_t state;
  std::uint64_t next() {
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return state * 2685821657736338717ull;
  }
  // Dropping 11 bits leaves 53, as many as a double holds, so the product is exact and lies in [0,
  // 1).
  double unit() { return static_cast<double>(next() >> 11) * 0x1p-53; }
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
};

using Real = mpfr_real::Real<kBits>;

// The float of a value of the form m * 2^e with m of 1 to 24 bits.
float randomEntry(Random& r, int exponentSpread) {
  // One entry in ten is zero, two in ten have at most 6 bits, which makes exact cancellations
  // likelier, and the other seven are drawn with 24 bits.
  const int shape = r.below(10);
  if (shape == 0)
    return 0.0f;
  const int bits = shape < 3 ? 1 + r.below(6) : 24;
  // The floor gives 0 to 2^bits - 1 and the added 1 keeps the entry from being zero. The top value
  // 2^24 is still exact in a float.
  const double mantissa = std::floor(r.unit() * std::ldexp(1.0, bits)) + 1.0;
  // Taking off `bits` bounds the size by 2^exponentSpread: with a spread of 6 and 24 bits the
  // entries run from 2^-30 to 2^6.
  const int exponent = r.below(2 * exponentSpread + 1) - exponentSpread - bits;
  const double value = std::ldexp(mantissa, exponent);
  return static_cast<float>(r.below(2) == 0 ? value : -value);
}

void randomPanel(Random& r, PanelValues& p) {
  p = mohr_test::inputPanel();
  // The power runs from -80 to 79. With the wider spread of 40 an entry reaches at most 2^40 *
  // 2^79 = 2^119, below the float's limit of 2^128, while small entries go down into the
  // subnormals.
  const int scale = r.below(160) - 80;  // the tensor's power of two
  const int spread = r.below(4) == 0 ? 40 : 6;
  float t[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = i; j < 3; ++j) {
      t[i][j] = std::ldexp(randomEntry(r, spread), scale);
      t[j][i] = t[i][j];
    }
  switch (r.below(6)) {
    case 0:  // equal diagonal values
      t[1][1] = t[0][0];
      break;
    case 1:  // principal axes
      t[0][1] = t[1][0] = t[0][2] = t[2][0] = 0.0f;
      t[1][2] = t[2][1] = 0.0f;
      break;
    case 2:  // near a hydrostatic state
      // The first pass changes t[0][0] itself, so the other two are multiples of the new value.
      // Each factor is within 2^-10 of 1, because randomEntry(r, 2) is at most 4 in size.
      for (int i = 0; i < 3; ++i)
        t[i][i] = t[0][0] * (1.0f + std::ldexp(randomEntry(r, 2), -12));
      break;
    case 3:  // not symmetric: the traction uses all nine
      // t[0][2] keeps its value. The eigenvalue reference reads the upper triangle, so this entry
      // counts in the traction and not in the principal values.
      t[2][0] = randomEntry(r, spread) * std::ldexp(1.0f, scale);
      break;
    default:
      break;
  }
  p.tensor = test_values::byRows(t);
  float* first = p.firstVector.component;
  float* second = p.secondVector.component;
  for (int i = 0; i < 3; ++i) {
    first[i] = randomEntry(r, 8);
    second[i] = randomEntry(r, 8);
  }
  if (r.below(4) == 0) {  // near an axis
    const int axis = r.below(3);
    for (int i = 0; i < 3; ++i)
      first[i] = i == axis ? 1.0f : std::ldexp(first[i], -20);
  }
  // A zero vector has no direction, and the reference divides by the squared length of both
  // vectors.
  if (first[0] == 0.0f && first[1] == 0.0f && first[2] == 0.0f)
    first[0] = 1.0f;
  if (second[0] == 0.0f && second[1] == 0.0f && second[2] == 0.0f)
    second[2] = 1.0f;
  p.youngModulus = static_cast<float>(1000.0 + r.unit() * 3e11);
  // Staying at about 0.49 or below keeps 1 - 2 nu, a divisor of lambda and K, away from zero.
  p.poissonRatio = static_cast<float>(r.unit() * 0.49);
}

struct Check {
  const char* name;
  double worst;
  long long compared;
};

// Each panel's reference is worked out anew from its floats and every computed quantity is held
// against it. A mismatch does not stop the current panel, so all of its mismatches are listed, but
// the loop ends before the next panel.
TEST(AccurateValues, WithinHalfAnUlpOfMpfr) {
  Random r{0x9E3779B97F4A7C15ull};
  PanelValues panel;
  AccurateValues a;
  // A name takes the next free row when it is first checked. The test uses 26 names, and the array
  // must stay at least as long as their number.
  Check checks[40] = {};
  int names = 0;
  const auto check = [&](const char* name, const mohr::Scalar& value, const Real& exact,
                         const std::string& input) {
    int i = 0;
    while (i < names && std::strcmp(checks[i].name, name) != 0)
      ++i;
    if (i == names)
      checks[names++] = {name, 0.0, 0};
    // An undefined value counts as infinitely far off, so it fails wherever the reference is
    // compared.
    const double off = value.defined ? ulpsOff(value.value, exact) : HUGE_VAL;
    checks[i].worst = std::max(checks[i].worst, off);
    ++checks[i].compared;
    EXPECT_LE(off, 0.5) << name << " " << value.value << " for "
                        << mpfr_get_d(exact.get(), MPFR_RNDN) << " of " << input;
  };
  constexpr int kInputs = MOHR_ACCURACY_INPUTS;
  for (int n = 0; n < kInputs && !HasFailure(); ++n) {
    randomPanel(r, panel);
    mohr::computeAccurate(panel, a);
    float t[3][3];
    test_values::rowsOf(panel.tensor, t);
    // The nine entries as decimal bit patterns, from which a failing tensor can be rebuilt
    // exactly.
    std::string input;
    for (const auto& row : t)
      for (float x : row)
        input += std::to_string(std::bit_cast<std::uint32_t>(x)) + " ";
    const Real a11(t[0][0]), a22(t[1][1]), a33(t[2][2]), a12(t[0][1]), a13(t[0][2]), a23(t[1][2]);
    const Real three(3.0), two(2.0);
    const Real i1 = (a11 + a22) + a33;
    const Real i2 = ((a11 * a22 + a22 * a33) + a33 * a11) - ((a12 * a12 + a23 * a23) + a13 * a13);
    const Real i3 =
        (((a11 * a22 * a33 + two * a12 * a23 * a13) - a11 * a23 * a23) - a22 * a13 * a13) -
        a33 * a12 * a12;
    const Real q = i1 / three;
    const Real b11 = a11 - q, b22 = a22 - q, b33 = a33 - q;
    const Real offDiagonal = (a12 * a12 + a13 * a13) + a23 * a23;
    const Real j2 = ((b11 * b11 + b22 * b22) + b33 * b33) / two + offDiagonal;
    const Real j3 =
        (((b11 * b22 * b33 + two * a12 * a23 * a13) - b11 * a23 * a23) - b22 * a13 * a13) -
        b33 * a12 * a12;
    Real e[3];
    const Real p = root(j2 / three);  // sqrt(p2 / 6) with p2 = 2 J2
    // At p = 0 the three values coincide, and the quotient J3 / (2 p^3) would be 0 / 0.
    if (sign(p) == 0) {
      e[0] = e[1] = e[2] = q;
    } else {
      Real c = j3 / (two * p * p * p);
      // Rounding can push the quotient just past 1 or -1, where the arc cosine is not defined.
      // diag(2, -1, -1) sits on the edge: J2 = 3, p = 1 and J3 = 2, so c = 1, phi = 0 and the
      // values are 2, -1, -1.
      if (mpfr_cmp_d(c.get(), 1.0) > 0)
        c = Real(1.0);
      if (mpfr_cmp_d(c.get(), -1.0) < 0)
        c = Real(-1.0);
      const Real phi = arcCosine(c) / three;
      Real pi;
      mpfr_const_pi(pi.get(), MPFR_RNDN);
      e[0] = q + two * p * cosine(phi);
      e[2] = q + two * p * cosine(phi + two * pi / three);
      // phi lies in [0, pi/3], which makes e[0] the greatest and e[2] the least; the middle one
      // follows from the trace 3 q.
      e[1] = (three * q - e[0]) - e[2];
    }
    for (int k = 0; k < 3; ++k)
      check("principal value", a.principal[k], e[k], input);
    const Real d12 = e[0] - e[1], d23 = e[1] - e[2], d13 = e[0] - e[2];
    // Two values closer than 2^-70 of the largest: the closed form's digits
    // there are fewer, so the bound is half an ulp and 2^-300 of the largest.
    const Real largest = mpfr_cmpabs(e[0].get(), e[2].get()) > 0 ? e[0] : e[2];
    const auto close = [&](const Real& d) {
      Real ratio = d / largest;
      mpfr_abs(ratio.get(), ratio.get(), MPFR_RNDN);
      return sign(largest) != 0 && mpfr_cmp_d(ratio.get(), 0x1p-70) < 0;
    };
    const bool nearDouble = close(d12) || close(d23) || close(d13);
    // `d` is the difference or sum whose cancellation decides the bound, and `exact` may be half
    // of it. Near cases get their own bound and stay out of the printed summary.
    const auto checkGap = [&](const char* name, const mohr::Scalar& value, const Real& exact,
                              const Real& d) {
      if (!close(d)) {
        check(name, value, exact, input);
        return;
      }
      Real error = Real(value.value) - exact;
      mpfr_abs(error.get(), error.get(), MPFR_RNDN);
      // Half an ulp of the float nearest it, and what the reference's closed
      // form may miss there.
      const float nearest = mpfr_get_flt(exact.get(), MPFR_RNDN);
      int exponent = 0;
      std::frexp(mohr::widen(nearest), &exponent);
      Real bound = largest * Real(0x1p-300);
      mpfr_abs(bound.get(), bound.get(), MPFR_RNDN);
      Real half(1.0);
      // frexp puts the float in [0.5, 1) * 2^exponent, so its ulp is 2^(exponent - 24), but at
      // least the subnormals' 2^-149; the last -1 halves it. For 1.0 the exponent is 1 and the
      // half ulp 2^-24.
      mpfr_mul_2si(half.get(), half.get(), std::max(exponent - 24, -149) - 1, MPFR_RNDN);
      bound = bound + half;
      EXPECT_LE(mpfr_cmp(error.get(), bound.get()), 0) << name << " of " << input;
    };
    checkGap("principal shear", a.principalShear[0], d12 / two, d12);
    checkGap("principal shear", a.principalShear[1], d23 / two, d23);
    checkGap("principal shear", a.principalShear[2], d13 / two, d13);
    // Sums of two values that cancel likewise.
    checkGap("shear planes' normal", a.shearPlaneNormal[0], (e[0] + e[1]) / two, e[0] + e[1]);
    checkGap("shear planes' normal", a.shearPlaneNormal[1], (e[1] + e[2]) / two, e[1] + e[2]);
    checkGap("shear planes' normal", a.shearPlaneNormal[2], (e[0] + e[2]) / two, e[0] + e[2]);
    checkGap("Tresca", a.tresca, d13, d13);
    check("I1", a.i1, i1, input);
    check("I2", a.i2, i2, input);
    check("I3", a.i3, i3, input);
    check("J2", a.j2, j2, input);
    check("J3", a.j3, j3, input);
    check("mean", a.mean, q, input);
    const Real vonMises = root(three * j2);
    check("von Mises", a.vonMises, vonMises, input);
    check("octahedral shear", a.octahedralShear, root(two * j2 / three), input);
    check("octahedral shear strain", a.octahedralShearStrain, two * root(two * j2 / three), input);
    check("equivalent strain", a.equivalentStrain, two * root(j2 / three), input);
    if (sign(vonMises) != 0)
      check("triaxiality", a.triaxiality, q / vonMises, input);
    // The angle goes from 0 where the lower two values meet to 60 degrees where the upper two do,
    // as atan2(sqrt 3, 1) for 0, 0, -1. Those ends themselves are skipped as double values.
    if (sign(d13) != 0 && !nearDouble)
      check("Lode angle", a.lodeAngle, degrees(arcTangent2(root(three) * d23, d12 + d13)), input);

    // The first direction: w = T v with all nine entries.
    const auto& v = panel.firstVector.component;
    const mpfr_real::Traction<kBits> traction = mpfr_real::traction<kBits>(t, v);
    const Real(&w)[3] = traction.s;
    const Real &wv = traction.sv, &vv = traction.vv, &ww = traction.ss;
    const Real normal = wv / vv;
    Real rest(0.0);
    for (int i = 0; i < 3; ++i) {
      // v is not a unit vector: u is w less its part along v, and the sum of squares still has to
      // be divided by vv.
      const Real u = w[i] - normal * Real(v[i]);
      rest = rest + u * u;
    }
    check("first normal", a.firstNormal, normal, input);
    check("first shear", a.firstShear, root(rest / vv), input);
    check("first magnitude", a.firstMagnitude, root(ww / vv), input);

    // The second direction on diag(P1, P2, P3).
    const auto& m = panel.secondVector.component;
    Real mm(0.0), pm(0.0);
    for (int i = 0; i < 3; ++i) {
      const Real m2 = Real(m[i]) * Real(m[i]);
      mm = mm + m2;
      pm = pm + e[i] * m2;
    }
    const Real secondNormal = pm / mm;
    // sum over pairs of (Pi - Pj)^2 mi^2 mj^2, which has no cancellation to lose bits to
    Real pairs(0.0);
    for (int i = 0; i < 3; ++i)
      for (int j = i + 1; j < 3; ++j) {
        const Real d = e[i] - e[j];
        pairs = pairs + d * d * Real(m[i]) * Real(m[i]) * Real(m[j]) * Real(m[j]);
      }
    const Real secondSquare = pairs / (mm * mm);
    check("second normal", a.secondNormal, secondNormal, input);
    if (!nearDouble)
      check("second shear", a.secondShear, root(secondSquare), input);

    const Real young(panel.youngModulus), nu(panel.poissonRatio), one(1.0);
    check("G", a.shearModulus, young / (two * (one + nu)), input);
    check("lambda", a.lame, young * nu / ((one + nu) * (one - two * nu)), input);
    check("K", a.bulkModulus, young / (three * (one - two * nu)), input);

    // Directions of well separated values: a cross product of two rows of
    // T - P I, turned as ours is; and their angles.
    const Real scale = (mpfr_cmpabs(e[0].get(), e[2].get()) > 0) ? e[0] : e[2];
    for (int k = 0; k < 3; ++k) {
      bool separated = sign(scale) != 0;
      for (int j = 0; j < 3 && separated; ++j) {
        if (j == k)
          continue;
        // A direction is compared when both other values lie more than 1e-3 of the largest away,
        // since it becomes ill-determined as values close up.
        Real gap = (e[k] - e[j]) / scale;
        mpfr_abs(gap.get(), gap.get(), MPFR_RNDN);
        separated = mpfr_cmp_d(gap.get(), 1e-3) > 0;
      }
      if (!separated)
        continue;
      const Real rows[3][3] = {
          {a11 - e[k], a12, a13}, {a12, a22 - e[k], a23}, {a13, a23, a33 - e[k]}};
      Real best[3];
      nullDirection(rows, best);
      Real towards(0.0);
      for (int i = 0; i < 3; ++i) {
        towards = towards + best[i] * Real(a.direction[k].value[i]);
      }
      for (int i = 0; i < 3; ++i) {
        // The null vector fixes a line and not a sense, so its sign follows the computed
        // direction. The angle below uses the same signed component; the other sign would turn 60
        // degrees into 120.
        const Real component = sign(towards) < 0 ? Real(0.0) - best[i] : best[i];
        check("direction", mohr::Scalar{a.direction[k].defined, a.direction[k].value[i]}, component,
              input);
        check("angle", mohr::Scalar{a.angle[k].defined, a.angle[k].value[i]},
              degrees(arcCosine(component)), input);
      }
    }
  }
  for (int i = 0; i < names; ++i) {
    std::printf("%-24s %9lld compared, worst %.3f ulp\n", checks[i].name, checks[i].compared,
                checks[i].worst);
    EXPECT_GT(checks[i].compared, 0) << checks[i].name;
  }
}

}  // namespace
