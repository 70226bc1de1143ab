// The exact pieces of the companion's options: the float nearest a rational
// or a quadratic surd, the principal values held between rationals, the
// plane circle, the factors of safety, the rotated tensor and the elastic
// constants from any two, each against closed forms, textbook rows and an
// independent computation in wide binary floating point.
#include <gtest/gtest.h>

#include <bit>
#include <boost/multiprecision/cpp_bin_float.hpp>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "mohr/basis_rotation.h"
#include "mohr/certain_angle.h"
#include "mohr/elastic_constants.h"
#include "mohr/plane_circle.h"
#include "mohr/principal_bounds.h"
#include "mohr/quadratic_surd.h"
#include "mohr/strength_checks.h"
#include "support/float_values.h"

namespace {

using namespace mohr;
using exact::Integer;
using exact::Rational;
using test_values::byRows;
using test_values::fromBits;
using test_values::kInf;

using Wide = boost::multiprecision::number<
    boost::multiprecision::cpp_bin_float<400, boost::multiprecision::digit_base_2>,
    boost::multiprecision::et_off>;

// Comparing bits tells +0 from -0, which == on floats does not.
std::uint32_t bitsOf(float x) {
  return std::bit_cast<std::uint32_t>(x);
}

// The exact value of a wide float, for rounding by exact::nearest.
Rational exactOf(const Wide& v) {
  if (v == 0)
    return Rational(0);
  // v is f * 2^e with f in [0.5, 1) in size, so f * 2^400 is a whole number and nothing is cut
  // off. For v = 1, f = 0.5 and e = 1: m = 2^399, shift = -399, and the quotient is 1 again.
  int e = 0;
  const Wide f = frexp(v, &e);
  const Integer m = static_cast<Integer>(trunc(ldexp(f, 400)));
  const long shift = e - 400L;
  return shift >= 0 ? Rational(m << static_cast<unsigned>(shift))
                    : Rational(m, Integer(1) << static_cast<unsigned>(-shift));
}

// The wide value becomes a rational first, so the one rounding to float is nearestRational's own.
// Any error already in the 400 bits stays, which matters when the true value is a tie.
float roundWide(const Wide& v) {
  return exact::nearestRational(exactOf(v));
}

// The same, for a value that may be exactly half-way between two floats (a
// rational of few bits): a 400-bit value within 2^-300 of a half-way point
// stands for that point, and goes to the even neighbour.
float roundWideTie(const Wide& v) {
  const Wide slack = abs(v) * ldexp(Wide(1), -300);
  const float low = roundWide(v - slack);
  const float high = roundWide(v + slack);
  // Equal bits mean that no half-way point lies within the slack. Otherwise the two results are
  // neighbouring floats, and the even one has a last bit of 0.
  if (bitsOf(low) == bitsOf(high))
    return low;
  return (bitsOf(low) & 1) == 0 ? low : high;
}

Wide wide(float x) {
  // The conversion is exact, as a float's 24 bits fit easily into 400.
  return static_cast<Wide>(exact::exactValue(x));
}

// Both arguments appear a second time in the failure message, so they should have no side effects.
#define EXPECT_SAME_FLOAT(a, b) EXPECT_EQ(bitsOf(a), bitsOf(b)) << (a) << " against " << (b)

// ---- the nearest float -----------------------------------------------------

// Ties go to the even neighbour in the subnormal range too, and the half-way
// point past the largest float goes to infinity.
TEST(NearestFloat, TiesSubnormalsAndTheTop) {
  // The smallest positive float, the unit of the subnormal rows below.
  const Rational tiny(Integer(1), Integer(1) << 149);  // 2^-149
  // The rows near the top turn on one midpoint: the largest float is 2^128 - 2^104, the next step
  // would be 2^128, and 2^128 - 2^103 lies half-way. One less than that still rounds down to the
  // largest float.
  struct Case {
    Rational value;
    std::uint32_t bits;
  } cases[] = {
      {Rational(1, 3), 0x3EAAAAABu},
      {Rational(-1, 3), 0xBEAAAAABu},
      {Rational(1, 10), 0x3DCCCCCDu},
      {tiny, 0x00000001u},
      {tiny / 2, 0x00000000u},      // half-way to 0: the even one
      {-tiny / 2, 0x00000000u},     // a zero result is +0
      {tiny * 3 / 2, 0x00000002u},  // half-way between 1 and 2 units
      {tiny * 5 / 2, 0x00000002u},
      {tiny * ((1 << 23) - 1), 0x007FFFFFu},
      {tiny * (Integer(1) << 23), 0x00800000u},
      {Rational((Integer(1) << 24) + 1), 0x4B800000u},  // 2^24 + 1: tie, to even
      {Rational((Integer(1) << 24) + 3), 0x4B800002u},
      {Rational((Integer(1) << 128) - (Integer(1) << 104)), 0x7F7FFFFFu},
      {Rational((Integer(1) << 128) - (Integer(1) << 103) - 1), 0x7F7FFFFFu},
      {Rational((Integer(1) << 128) - (Integer(1) << 103)), 0x7F800000u},
      {Rational(-((Integer(1) << 128) - (Integer(1) << 103))), 0xFF800000u},
      {Rational(Integer(1) << 200), 0x7F800000u},
  };
  for (const Case& c : cases)
    EXPECT_EQ(bitsOf(exact::nearestRational(c.value)), c.bits) << c.value;
}

// Every float is its own nearest; square roots of floats agree with the
// correctly rounded sqrtf.
TEST(NearestFloat, FloatsAndSquareRoots) {
  // The fixed seed draws the same bit patterns on each run.
  std::mt19937 random(7);
  for (int i = 0; i < 3000; ++i) {
    std::uint32_t bits = static_cast<std::uint32_t>(random());
    // An exponent field of all ones is an infinity or a NaN, which has no rational value.
    if ((bits & 0x7F800000u) == 0x7F800000u)
      continue;
    const float x = fromBits(bits);
    EXPECT_EQ(bitsOf(exact::nearestRational(exact::exactValue(x))), bits);
    // Clearing the sign bit gives the square root a radicand that is not negative.
    const float q = fromBits(bits & 0x7FFFFFFFu);
    if ((bits & 0x7F800000u) != 0) {  // sqrtf of a subnormal is flushed here
      EXPECT_SAME_FLOAT(exact::nearestSurd(0, 1, exact::exactValue(q)), std::sqrt(q));
    }
  }
}

// a + b sqrt(q) where the two terms nearly cancel, and where the value is a
// tie: (1 + 2^-24)-like values built from exact squares.
TEST(NearestFloat, SurdsThatCancelOrTie) {
  // sqrt(2) - 1.41421353816986083984375 (the float below sqrt 2).
  const Rational below = exact::exactValue(1.41421353816986083984375f);
  // The arguments are a, b and q of a + b sqrt(q). Here the two terms agree to about seven digits
  // and leave some 2.4e-8, whose own 24 bits must still be right.
  const float difference = exact::nearestSurd(-below, 1, 2);
  EXPECT_SAME_FLOAT(difference, roundWide(sqrt(Wide(2)) - static_cast<Wide>(below)));
  // A square q: 3 + sqrt(1/4) = 3.5 exactly; 1 + sqrt(2^-48) is a tie, to 1.
  EXPECT_SAME_FLOAT(exact::nearestSurd(3, 1, Rational(1, 4)), 3.5f);
  const Rational q(Integer(1), Integer(1) << 48);
  // sqrt(q) is 2^-24, half the step above 1, so the sum lies midway between 1 and 1 + 2^-23 and
  // goes to 1.
  EXPECT_SAME_FLOAT(exact::nearestSurd(1, 1, q), 1.0f);
  // 1 + 3 * 2^-24 is midway between 1 + 2^-23 and 1 + 2^-22; the upper one is even.
  EXPECT_SAME_FLOAT(exact::nearestSurd(1, 3, q), 1.0000002f);
  // Terms that cancel completely must give +0, as the comparison by bits would reject -0.
  EXPECT_SAME_FLOAT(exact::nearestSurd(-1, 1, 1), 0.0f);
  EXPECT_SAME_FLOAT(exact::nearestSurd(1, -1, Rational(100)), -9.0f);
  // Cancellation far below the terms: 10^10 - sqrt(10^20 - 1).
  const Rational big(Integer(10000000000LL));
  // The reference uses the conjugate form 1 / (10^10 + sqrt(10^20 - 1)), about 5e-11, which adds
  // where the original subtracts and so loses no digits. 1e20 is exact as a double.
  EXPECT_SAME_FLOAT(exact::nearestSurd(big, -1, big * big - 1),
                    roundWide(Wide(1) / (Wide(10000000000LL) + sqrt(Wide(1e20) - 1))));
  std::mt19937 random(11);
  std::uniform_real_distribution<float> any(-1000.0f, 1000.0f);
  for (int i = 0; i < 500; ++i) {
    // The absolute value keeps the radicand from being negative, while a and b take either sign,
    // so that sums and differences both come up.
    const float a = any(random), b = any(random), q = std::fabs(any(random));
    const Wide value = wide(a) + wide(b) * sqrt(wide(q));
    EXPECT_SAME_FLOAT(
        exact::nearestSurd(exact::exactValue(a), exact::exactValue(b), exact::exactValue(q)),
        roundWide(value));
  }
}

// ---- principal values between rationals -----------------------------------

struct PrincipalCase {
  // Names the row in failure messages, through PrintTo.
  const char* what;
  float tensor[3][3];
  // True when all three values are rational. One irrational pair is enough for false, as in the
  // golden ratio row, whose middle value 0 is rational.
  bool allExact;
  // In falling order, the order in which PrincipalBounds numbers them; a repeated value is listed
  // as often as it occurs.
  double values[3];
};

void PrintTo(const PrincipalCase& c, std::ostream* os) {
  *os << c.what;
}

class Principal : public testing::TestWithParam<PrincipalCase> {};

// Refines the bounds twelve times, then asks for three things: the intervals are in order, their
// middles agree with the table, and they have become narrow.
TEST_P(Principal, BoundsHoldTheValuesAndRationalOnesAreFound) {
  const PrincipalCase& c = GetParam();
  PrincipalBounds p(byRows(c.tensor));
  for (int round = 0; round < 12; ++round)
    p.refine(32);
  EXPECT_EQ(p.allExact(), c.allExact);
  for (int k = 0; k < 3; ++k) {
    EXPECT_LE(p.low(k), p.high(k));
    if (k < 2) {
      // Neighbouring intervals may touch but not overlap. Equality has to be allowed, since a
      // double value such as the 3, 3 of a row below puts both bounds on the same number.
      EXPECT_GE(p.low(k), p.high(k + 1));
    }
    const double middle = static_cast<double>((p.low(k) + p.high(k)) / 2);
    // The table's doubles limit this comparison to about 1e-12; the narrowness of the interval is
    // tested apart, at 1e-30. The added 1 keeps both tolerances above zero for a value of 0.
    EXPECT_NEAR(middle, c.values[k], 1e-12 * (1 + std::fabs(c.values[k]))) << k;
    EXPECT_LT(static_cast<double>(p.high(k) - p.low(k)), 1e-30 * (1 + std::fabs(c.values[k])));
  }
}

// The 2 x 2 blocks give the values by hand: {2, 1; 1, 2} has 2 + 1 and 2 - 1, so a third diagonal
// entry of 3 makes a double value and 5 makes three distinct ones. The golden ratio row solves x^2
// - x - 1 = 0 beside a zero.
INSTANTIATE_TEST_SUITE_P(
    Table, Principal,
    testing::Values(
        PrincipalCase{"diagonal", {{3, 0, 0}, {0, -2, 0}, {0, 0, 7}}, true, {7, 3, -2}},
        PrincipalCase{"all ones", {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, true, {3, 0, 0}},
        PrincipalCase{"hydrostatic", {{5, 0, 0}, {0, 5, 0}, {0, 0, 5}}, true, {5, 5, 5}},
        PrincipalCase{"zero", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, true, {0, 0, 0}},
        PrincipalCase{"two equal, rational", {{2, 1, 0}, {1, 2, 0}, {0, 0, 3}}, true, {3, 3, 1}},
        PrincipalCase{"three rational", {{2, 1, 0}, {1, 2, 0}, {0, 0, 5}}, true, {5, 3, 1}},
        PrincipalCase{"dyadic roots",
                      {{0.75f, 0.25f, 0}, {0.25f, 0.75f, 0}, {0, 0, -0.125f}},
                      true,
                      {1, 0.5, -0.125}},
        PrincipalCase{"golden ratio",
                      {{1, 1, 0}, {1, 0, 0}, {0, 0, 0}},
                      false,
                      {1.6180339887498949, 0, -0.6180339887498949}},
        PrincipalCase{"general",
                      {{50, 20, -10}, {20, 30, 0}, {-10, 0, 40}},
                      false,
                      {65.28917957294362, 38.32550808891465, 16.385312338141734}},
        PrincipalCase{"subnormal entries",
                      {{1e-45f, 0, 0}, {0, -1e-45f, 0}, {0, 0, 0}},
                      true,
                      {1.401298464324817e-45, 0, -1.401298464324817e-45}}));

// ---- the plane circle ------------------------------------------------------

struct PlaneCase {
  const char* what;
  // Chooses which two diagonal entries are a and b and which off-diagonal one is the shear; the
  // rest of the tensor must not count.
  Plane plane;
  float tensor[3][3];
  // Angles are in degrees. thetaS is thetaP - 45 brought into (-90, 90], so a thetaP of -45 goes
  // with a thetaS of 90.
  float centre, radius, p1, p2, thetaP, thetaS;
};

void PrintTo(const PlaneCase& c, std::ostream* os) {
  *os << c.what;
}

class PlaneRows : public testing::TestWithParam<PlaneCase> {};

// Compares bit by bit, so each expected value in the table has to be written with enough digits to
// name the exact float.
TEST_P(PlaneRows, CircleAnglesAndPole) {
  const PlaneCase& c = GetParam();
  PlaneCircle circle;
  planeCircle(byRows(c.tensor), c.plane, circle);
  EXPECT_SAME_FLOAT(circle.centre, c.centre);
  EXPECT_SAME_FLOAT(circle.radius, c.radius);
  EXPECT_SAME_FLOAT(circle.principal[0], c.p1);
  EXPECT_SAME_FLOAT(circle.principal[1], c.p2);
  // NaN in the table: no angle.
  EXPECT_EQ(circle.anglesDefined, !std::isnan(c.thetaP));
  if (circle.anglesDefined) {
    EXPECT_SAME_FLOAT(circle.principalAngle, c.thetaP);
    EXPECT_SAME_FLOAT(circle.shearAngle, c.thetaS);
  }
  // The pole lies on the circle at the first normal stress and the shear with its sign turned.
  EXPECT_SAME_FLOAT(circle.pole[0], circle.normalA);
  // -t, and for no shear the exact 0: +0, never -0.
  EXPECT_SAME_FLOAT(circle.pole[1], circle.shear == 0.0f ? 0.0f : -circle.shear);
}

// In the first row the centre is (50 - 10) / 2 = 20 and the radius sqrt(30^2 + 40^2) = 50, which
// gives 70 and -30. The yz and zx rows repeat these numbers in other places and fill the rest with
// 9, so an entry taken from the wrong plane changes the result.
INSTANTIATE_TEST_SUITE_P(
    Table, PlaneRows,
    testing::Values(
        // tan 2 thetaP = 80 / 60: thetaP = atan(4/3) / 2 = 26.565051 degrees.
        PlaneCase{"50, -10, 40",
                  Plane::XY,
                  {{50, 40, 0}, {40, -10, 0}, {0, 0, 0}},
                  20,
                  50,
                  70,
                  -30,
                  26.565052f,
                  -18.434948f},
        // A textbook row: -20, 90, 60; 2 thetaP = 180 - atan(120/110) = 132.51.
        PlaneCase{"-20, 90, 60",
                  Plane::XY,
                  {{-20, 60, 0}, {60, 90, 0}, {0, 0, 0}},
                  35,
                  81.394104f,
                  116.394104f,
                  -46.394104f,
                  66.255226f,
                  21.255224f},
        PlaneCase{
            "no shear, a larger", Plane::XY, {{5, 0, 0}, {0, 1, 0}, {0, 0, 0}}, 3, 2, 5, 1, 0, -45},
        PlaneCase{
            "no shear, b larger", Plane::XY, {{1, 0, 0}, {0, 5, 0}, {0, 0, 0}}, 3, 2, 5, 1, 90, 45},
        PlaneCase{"pure shear", Plane::XY, {{0, 7, 0}, {7, 0, 0}, {0, 0, 0}}, 0, 7, 7, -7, 45, 0},
        PlaneCase{"negative pure shear",
                  Plane::XY,
                  {{0, -7, 0}, {-7, 0, 0}, {0, 0, 0}},
                  0,
                  7,
                  7,
                  -7,
                  -45,
                  90},
        PlaneCase{"diagonal at 22.5",
                  Plane::XY,
                  {{3, 1, 0}, {1, 1, 0}, {0, 0, 0}},
                  2,
                  1.4142135f,
                  3.4142137f,
                  0.58578646f,
                  22.5f,
                  -22.5f},
        PlaneCase{"yz takes T22, T33, T23",
                  Plane::YZ,
                  {{9, 9, 9}, {9, 50, 40}, {9, 40, -10}},
                  20,
                  50,
                  70,
                  -30,
                  26.565052f,
                  -18.434948f},
        PlaneCase{"zx takes T33, T11, T13",
                  Plane::ZX,
                  {{-10, 9, 40}, {9, 9, 9}, {40, 9, 50}},
                  20,
                  50,
                  70,
                  -30,
                  26.565052f,
                  -18.434948f},
        PlaneCase{"hydrostatic: a point",
                  Plane::XY,
                  {{4, 0, 0}, {0, 4, 0}, {0, 0, 1}},
                  4,
                  0,
                  4,
                  4,
                  test_values::kNaN,
                  test_values::kNaN}));

// A point leaves the angles undefined; a circle of the smallest radius has them.
TEST(PlaneCircle, APointHasNoAngles) {
  float t[3][3] = {{4, 0, 0}, {0, 4, 0}, {0, 0, 1}};
  PlaneCircle c;
  planeCircle(byRows(t), Plane::XY, c);
  EXPECT_FALSE(c.anglesDefined);
  // This shear rounds to 2^-149, the smallest float. With equal normal stresses the doubled angle
  // is atan2(2t, 0) = 90 degrees whatever the size of t, hence 45.
  t[0][1] = 1e-45f;
  planeCircle(byRows(t), Plane::XY, c);
  EXPECT_TRUE(c.anglesDefined);
  EXPECT_SAME_FLOAT(c.principalAngle, 45.0f);
}

// An entry that is not finite: the values as far as double takes them.
TEST(PlaneCircle, AnInfiniteEntryGoesAsFarAsItGoes) {
  const float t[3][3] = {{kInf, 0, 0}, {0, 1, 0}, {0, 0, 0}};
  PlaneCircle c;
  planeCircle(byRows(t), Plane::XY, c);
  EXPECT_FALSE(c.finite);
  EXPECT_TRUE(c.anglesDefined);
  EXPECT_SAME_FLOAT(c.centre, kInf);
  EXPECT_SAME_FLOAT(c.radius, kInf);
  EXPECT_SAME_FLOAT(c.principal[0], kInf);
  // The lower value is centre less radius, infinity minus infinity, which is NaN. The angle still
  // exists, since atan2(0, infinity) is 0.
  EXPECT_TRUE(std::isnan(c.principal[1]));
  EXPECT_SAME_FLOAT(c.principalAngle, 0.0f);
  EXPECT_SAME_FLOAT(c.shearAngle, -45.0f);
}

// The in-plane values against 400-bit arithmetic over random states.
TEST(PlaneCircle, AgreesWithWideArithmetic) {
  std::mt19937 random(5);
  std::uniform_real_distribution<float> any(-500.0f, 500.0f);
  // Pi has to carry the full 400 bits, because a double's pi would spoil the reference angle after
  // 16 digits.
  const Wide pi = boost::multiprecision::default_ops::get_constant_pi<Wide::backend_type>();
  for (int i = 0; i < 300; ++i) {
    const float a = any(random), b = any(random), t = any(random);
    const float tensor[3][3] = {{a, t, 0}, {t, b, 0}, {0, 0, 0}};
    PlaneCircle c;
    planeCircle(byRows(tensor), Plane::XY, c);
    const Wide radius = sqrt((wide(a) - wide(b)) * (wide(a) - wide(b)) / 4 + wide(t) * wide(t));
    EXPECT_SAME_FLOAT(c.radius, roundWide(radius));
    EXPECT_SAME_FLOAT(c.principal[1], roundWide((wide(a) + wide(b)) / 2 - radius));
    // atan2 gives the doubled angle in radians; halving it and turning it into degrees makes the
    // factor 180 / 2 / pi = 90 / pi.
    EXPECT_SAME_FLOAT(c.principalAngle, roundWide(atan2(2 * wide(t), wide(a) - wide(b)) * 90 / pi));
  }
}

// ---- factors of safety -----------------------------------------------------

struct StrengthCase {
  const char* what;
  float tensor[3][3];
  Strengths strengths;
  // The order is von Mises, Tresca, maximum normal stress, Mohr-Coulomb, the order in which
  // criterionName numbers them.
  float factors[kCriterionCount];  // 0 where not computed
  // Joined by a comma and a space. Criteria that share the lowest factor are all named.
  const char* governing;           // the criteria named, in order
};

void PrintTo(const StrengthCase& c, std::ostream* os) {
  *os << c.what;
}

class StrengthRows : public testing::TestWithParam<StrengthCase> {};

// Rebuilds the list of governing criteria from the flags and compares it as one string, so a
// missing, surplus or misplaced name fails.
TEST_P(StrengthRows, FactorsAndTheGoverningOnes) {
  const StrengthCase& c = GetParam();
  StrengthChecks checks;
  strengthChecks(byRows(c.tensor), c.strengths, checks);
  std::string governing;
  for (int i = 0; i < kCriterionCount; ++i) {
    // A 0 in the table means that the strengths this criterion needs were not given. A factor that
    // is computed without any load on the criterion is infinity, not 0.
    EXPECT_EQ(checks.computed[i], c.factors[i] != 0) << i;
    if (checks.computed[i]) {
      EXPECT_SAME_FLOAT(checks.factor[i], c.factors[i]);
    }
    if (checks.governing[i])
      governing +=
          std::string(governing.empty() ? "" : ", ") + criterionName(static_cast<Criterion>(i));
  }
  EXPECT_EQ(governing, c.governing);
}

// With a yield strength alone, Mohr-Coulomb is left out.
constexpr Strengths kYield250{true, 250, false, 0, 0};
// Equal tensile and compressive strengths make Mohr-Coulomb agree with Tresca, as the pure shear
// row shows with 1.25 for both.
constexpr Strengths kBoth250{true, 250, true, 250, 250};
// Without a yield strength, only Mohr-Coulomb is computed, from 100 in tension and 400 in
// compression.
constexpr Strengths kBrittle{false, 0, true, 100, 400};

// For 100 and -50, von Mises is sqrt(17500) = 132.29 and the factor 250 / 132.29 = 1.89, while
// Tresca has 250 / 150 = 1.67 and governs. The brittle row with 50 and -100 uses 50 / 100 + 100 /
// 400 = 0.75 of the strength, a factor of 1.33.
INSTANTIATE_TEST_SUITE_P(
    Table, StrengthRows,
    testing::Values(StrengthCase{"uniaxial tension",
                                 {{100, 0, 0}, {0, 0, 0}, {0, 0, 0}},
                                 kYield250,
                                 {2.5f, 2.5f, 2.5f, 0},
                                 "von Mises, Tresca, maximum normal stress"},
                    // sqrt(3) tau against 2 tau: Tresca governs pure shear.
                    StrengthCase{"pure shear",
                                 {{0, 100, 0}, {100, 0, 0}, {0, 0, 0}},
                                 kBoth250,
                                 {1.4433757f, 1.25f, 2.5f, 1.25f},
                                 "Tresca, Mohr-Coulomb"},
                    StrengthCase{"equal biaxial",
                                 {{100, 0, 0}, {0, 100, 0}, {0, 0, 0}},
                                 kYield250,
                                 {2.5f, 2.5f, 2.5f, 0},
                                 "von Mises, Tresca, maximum normal stress"},
                    StrengthCase{"biaxial, opposite signs",
                                 {{100, 0, 0}, {0, -50, 0}, {0, 0, 0}},
                                 kYield250,
                                 {1.8898224f, 1.6666666f, 2.5f, 0},
                                 "Tresca"},
                    StrengthCase{"brittle, tension and compression",
                                 {{50, 0, 0}, {0, -100, 0}, {0, 0, 0}},
                                 kBrittle,
                                 {0, 0, 0, 1.3333334f},
                                 "Mohr-Coulomb"},
                    StrengthCase{"brittle, all compressive",
                                 {{-100, 0, 0}, {0, -200, 0}, {0, 0, -50}},
                                 kBrittle,
                                 {0, 0, 0, 2},
                                 "Mohr-Coulomb"},
                    StrengthCase{"hydrostatic: von Mises and Tresca see nothing",
                                 {{-80, 0, 0}, {0, -80, 0}, {0, 0, -80}},
                                 kYield250,
                                 {kInf, kInf, 3.125f, 0},
                                 "maximum normal stress"},
                    StrengthCase{"zero stress",
                                 {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
                                 kBoth250,
                                 {kInf, kInf, kInf, kInf},
                                 "von Mises, Tresca, maximum normal stress, Mohr-Coulomb"}));

// Irrational principal values: the factors against 400-bit eigenvalues (a
// state with a 2 x 2 block, whose values are closed forms).
TEST(Strength, IrrationalPrincipalValues) {
  std::mt19937 random(3);
  std::uniform_real_distribution<float> any(-300.0f, 300.0f);
  for (int i = 0; i < 200; ++i) {
    const float a = any(random), b = any(random), t = any(random), c = any(random);
    const float tensor[3][3] = {{a, t, 0}, {t, b, 0}, {0, 0, c}};
    const Strengths s{true, 250, true, 120, 360};
    StrengthChecks checks;
    strengthChecks(byRows(tensor), s, checks);
    const Wide r = sqrt((wide(a) - wide(b)) * (wide(a) - wide(b)) / 4 + wide(t) * wide(t));
    Wide v[3] = {(wide(a) + wide(b)) / 2 + r, (wide(a) + wide(b)) / 2 - r, wide(c)};
    // The out-of-plane value c can fall anywhere among the other two, and the formulas below need
    // v[0] greatest and v[2] least.
    std::sort(v, v + 3, [](const Wide& x, const Wide& y) { return x > y; });
    EXPECT_SAME_FLOAT(checks.factor[1], roundWide(Wide(250) / (v[0] - v[2])));
    EXPECT_SAME_FLOAT(checks.factor[2], roundWide(Wide(250) / std::max(abs(v[0]), abs(v[2]))));
    // Tension counts against 120 and compression against 360, each when present: 60 and -90 give
    // 0.5 + 0.25 = 0.75. A state with values all of one sign has one of the two terms at zero.
    const Wide mc = std::max(v[0], Wide(0)) / 120 - std::min(v[2], Wide(0)) / 360;
    EXPECT_SAME_FLOAT(checks.factor[3], roundWide(1 / mc));
    // The square of the von Mises stress: half the sum of the squared differences.
    const Wide j = ((v[0] - v[1]) * (v[0] - v[1]) + (v[1] - v[2]) * (v[1] - v[2]) +
                    (v[0] - v[2]) * (v[0] - v[2])) /
                   2;
    EXPECT_SAME_FLOAT(checks.factor[0], roundWide(Wide(250) / sqrt(j)));
  }
}

// The envelope: tangent to both uniaxial circles; St = Sc is Tresca's line.
TEST(Strength, MohrCoulombEnvelope) {
  // The envelope depends on the strengths alone, so an unloaded tensor is enough.
  const float zero[3][3] = {};
  StrengthChecks checks;
  strengthChecks(byRows(zero), {false, 0, true, 100, 400}, checks);
  EXPECT_SAME_FLOAT(checks.cohesion, 100.0f);           // sqrt(100 * 400) / 2
  EXPECT_SAME_FLOAT(checks.slope, -0.75f);              // (100 - 400) / (2 * 200)
  EXPECT_SAME_FLOAT(checks.frictionAngle, 36.869896f);  // asin(3/5)
  strengthChecks(byRows(zero), {true, 300, true, 300, 300}, checks);
  // Equal strengths of 300 give a cohesion of sqrt(300 * 300) / 2 = 150, half the yield strength.
  EXPECT_SAME_FLOAT(checks.cohesion, checks.trescaLimit);
  EXPECT_SAME_FLOAT(checks.slope, 0.0f);
  EXPECT_SAME_FLOAT(checks.frictionAngle, 0.0f);
}

// ---- the tensor in another basis ------------------------------------------

const float kState[3][3] = {{50, 20, -10}, {20, 30, 5}, {-10, 5, 40}};

struct RotationCase {
  const char* what;
  BasisAxes axes;
  int from[3];  // rotated(i, j) = sign(i) sign(j) tensor(from[i], from[j])
  // The sign of each new axis along the old axis that `from` names. The third axis is the cross
  // product of the first two, which accounts for the -1 in the turn about x.
  float sign[3];
};

void PrintTo(const RotationCase& c, std::ostream* os) {
  *os << c.what;
}

class QuarterTurns : public testing::TestWithParam<RotationCase> {};

// A quarter turn moves entries and flips signs, so the results must be exact. kState has no zero
// entry, so no flipped sign can produce a -0 that the comparison by bits would refuse.
TEST_P(QuarterTurns, PermuteTheEntries) {
  const RotationCase& c = GetParam();
  ASSERT_EQ(basisFault(c.axes), BasisFault::None);
  BasisRotation r;
  rotateTensor(byRows(kState), c.axes, r);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      EXPECT_SAME_FLOAT(r.rotated[i][j], c.sign[i] * c.sign[j] * kState[c.from[i]][c.from[j]])
          << i << j;
  EXPECT_SAME_FLOAT(r.i1, 120.0f);
}

// The last row is the turn about z with axes of length 3 and 0.5: lengths must not influence the
// result.
INSTANTIATE_TEST_SUITE_P(
    Table, QuarterTurns,
    testing::Values(RotationCase{"identity", {{1, 0, 0}, {0, 1, 0}}, {0, 1, 2}, {1, 1, 1}},
                    RotationCase{"90 about z", {{0, 1, 0}, {-1, 0, 0}}, {1, 0, 2}, {1, -1, 1}},
                    RotationCase{"90 about x", {{1, 0, 0}, {0, 0, 1}}, {0, 2, 1}, {1, 1, -1}},
                    RotationCase{"90 about y", {{0, 0, -1}, {0, 1, 0}}, {2, 1, 0}, {-1, 1, 1}},
                    RotationCase{
                        "unnormalised axes", {{0, 3, 0}, {-0.5f, 0, 0}}, {1, 0, 2}, {1, -1, 1}}));

// A general rotation: the invariants (all nine entries) are the tensor's, the
// cosines orthonormal, the entries those of 400-bit arithmetic.
TEST(Basis, GeneralRotationKeepsTheInvariants) {
  const float t[3][3] = {{50, 20, -10}, {20, 30, 5}, {-10, 5, 40}};
  // Both vectors have length 3, and their product 2 + 2 - 4 is 0, so the rotation is exactly
  // orthogonal before any rounding.
  const BasisAxes axes{{1, 2, 2}, {2, 1, -2}};  // cosines 1/3, 2/3: exact rationals
  ASSERT_EQ(basisFault(axes), BasisFault::None);
  BasisRotation r;
  rotateTensor(byRows(t), axes, r);
  EXPECT_SAME_FLOAT(r.i1, 120.0f);
  // Small whole numbers throughout, 4175 here and 37750 below, so double arithmetic is exact.
  const double i2 = 50 * 30 + 30 * 40 + 40 * 50 - 400 - 25 - 100;
  const double i3 = 50 * (30 * 40 - 25) - 20 * (20 * 40 + 50) - 10 * (100 + 300);
  EXPECT_SAME_FLOAT(r.i2, static_cast<float>(i2));
  EXPECT_SAME_FLOAT(r.i3, static_cast<float>(i3));
  // (1, 2, 2) x (2, 1, -2) / 9 = (-6, 6, -3) / 9
  EXPECT_SAME_FLOAT(r.cosines[2][0], -0.6666667f);
  EXPECT_SAME_FLOAT(r.cosines[2][1], 0.6666667f);
  EXPECT_SAME_FLOAT(r.cosines[2][2], -0.33333334f);

  // Orthonormal as decimals, but the floats nearest them are slightly off in length and angle. The
  // reference must therefore correct them the same way as rotateTensor: x keeps its direction and
  // y gives way.
  const BasisAxes tilted{{0.8f, 0.36f, 0.48f}, {-0.6f, 0.48f, 0.64f}};
  ASSERT_EQ(basisFault(tilted), BasisFault::None);
  rotateTensor(byRows(t), tilted, r);
  EXPECT_SAME_FLOAT(r.i1, 120.0f);
  EXPECT_SAME_FLOAT(r.i2, static_cast<float>(i2));
  EXPECT_SAME_FLOAT(r.i3, static_cast<float>(i3));
  // R's rows from the floats, normalised and made orthogonal in wide arithmetic.
  Wide x[3], y[3], z[3];
  for (int k = 0; k < 3; ++k) {
    x[k] = wide(tilted.x[k]);
    y[k] = wide(tilted.y[k]);
  }
  const Wide nx = sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
  for (Wide& c : x)
    c /= nx;
  // x has to be of unit length by now, or this would not be the length of y's part along it.
  const Wide along = y[0] * x[0] + y[1] * x[1] + y[2] * x[2];
  for (int k = 0; k < 3; ++k)
    y[k] -= along * x[k];
  // Removing the part along x changes y's length, so y is normalised after that step and not
  // before.
  const Wide ny = sqrt(y[0] * y[0] + y[1] * y[1] + y[2] * y[2]);
  for (Wide& c : y)
    c /= ny;
  z[0] = x[1] * y[2] - x[2] * y[1];
  z[1] = x[2] * y[0] - x[0] * y[2];
  z[2] = x[0] * y[1] - x[1] * y[0];
  const Wide* rows[3] = {x, y, z};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      // Entry (i, j) of R T R', with the new axes as the rows of R.
      Wide sum = 0;
      for (int k = 0; k < 3; ++k)
        for (int l = 0; l < 3; ++l)
          sum += rows[i][k] * wide(t[k][l]) * rows[j][l];
      EXPECT_SAME_FLOAT(r.rotated[i][j], roundWide(sum));
      EXPECT_SAME_FLOAT(r.cosines[i][j], roundWide(rows[i][j]));
    }
}

TEST(Basis, FaultsAreNamed) {
  // A zero axis needs its own fault: its product with any finite vector is 0, so it would pass as
  // orthogonal.
  EXPECT_EQ(basisFault({{0, 0, 0}, {0, 1, 0}}), BasisFault::ZeroX);
  EXPECT_EQ(basisFault({{1, 0, 0}, {0, 0, 0}}), BasisFault::ZeroY);
  EXPECT_EQ(basisFault({{1, 0, 0}, {1, 1, 0}}), BasisFault::NotOrthogonal);
  EXPECT_EQ(basisFault({{1, 0, 0}, {kInf, 1, 0}}), BasisFault::NotFinite);
  // Typed cosines of 30 degrees: within rounding, taken.
  EXPECT_EQ(basisFault({{0.866f, 0.5f, 0}, {-0.5f, 0.866f, 0}}), BasisFault::None);
  // The product of these two axes is about 1.3e-5, not zero, yet within what typed digits may
  // miss.
  EXPECT_EQ(basisFault({{0.866f, 0.5f, 0}, {-0.5f, 0.8660254f, 0}}), BasisFault::None);
  // 1e-3 of a radian off is beyond it.
  EXPECT_EQ(basisFault({{1, 0, 0}, {0.0011f, 1, 0}}), BasisFault::NotOrthogonal);
}

// ---- elastic constants -----------------------------------------------------

// (E, nu) -> the six, in 400-bit arithmetic.
void sixFrom(const Wide& e, const Wide& nu, Wide (&out)[kElasticCount]) {
  // The indices are those of Elastic: E, nu, G, K, lambda, M. nu must differ from -1 and 1/2,
  // where divisors vanish. E = 200 and nu = 0.25 give G = 80, K = 133.33, lambda = 80 and M = 240.
  out[0] = e;
  out[1] = nu;
  out[2] = e / (2 * (1 + nu));
  out[3] = e / (3 * (1 - 2 * nu));
  out[4] = e * nu / ((1 + nu) * (1 - 2 * nu));
  out[5] = e * (1 - nu) / ((1 + nu) * (1 - 2 * nu));
}

// nu from the given pair by bisection on the pair's ratio (both moduli are E
// times a function of nu), independent of the closed forms.
Wide poissonByBisection(int p, const Wide& x, int q, const Wide& y) {
  // Zero where a material with this nu has the given pair. E cancels from the ratio of two moduli,
  // so E = 1 will do.
  const auto ratio = [&](const Wide& nu) {
    Wide six[kElasticCount];
    sixFrom(Wide(1), nu, six);
    if (p == 1)
      return nu - x;  // nu given
    if (q == 1)
      return nu - y;
    // Cross-multiplied rather than divided, because lambda is zero at nu = 0.
    return six[p] * y - six[q] * x;
  };
  // Search (0, 1/2) first, then (-1, 0]: E and M have a root in each, and
  // the one with nu >= 0 is the one taken.
  const Wide ends[2][2] = {{Wide(0), Wide(0.5) - Wide(1e-90)}, {Wide(-1) + Wide(1e-90), Wide(0)}};
  for (const auto& range : ends) {
    Wide low = range[0], high = range[1];
    const Wide atLow = ratio(low);
    // A root exactly at the end has no change of sign around it and must be caught before the test
    // for one.
    if (atLow == 0)
      return low;
    // The same sign at both ends means no root is bracketed, so the other range is tried.
    if ((atLow > 0) == (ratio(high) > 0))
      continue;
    // Far more halvings than the 400 bits need; once low and high are neighbours, further ones do
    // no harm.
    for (int i = 0; i < 1300; ++i) {
      const Wide middle = (low + high) / 2;
      // The half that keeps the change of sign is kept.
      if ((ratio(middle) > 0) == (atLow > 0))
        low = middle;
      else
        high = middle;
    }
    return (low + high) / 2;
  }
  // No root in either range: a value outside both, which cannot pass for a solution.
  return Wide(-2);
}

struct Material {
  const char* what;
  float e;
  float nu;
};

class EveryPair : public testing::TestWithParam<Material> {};

TEST_P(EveryPair, GivesTheOtherFourOfTheFloatsGiven) {
  const Material& m = GetParam();
  Wide reference[kElasticCount];
  sixFrom(wide(m.e), wide(m.nu), reference);
  float given[kElasticCount];
  // The pair handed over is made of rounded floats, which in general belong to a slightly
  // different material than m.
  for (int i = 0; i < kElasticCount; ++i)
    given[i] = roundWide(reference[i]);
  // Both orders of each pair are tried, so the result may not depend on which constant comes
  // first.
  for (int p = 0; p < kElasticCount; ++p)
    for (int q = 0; q < kElasticCount; ++q) {
      if (p == q)
        continue;
      ElasticSet set;
      const ElasticFault fault = elasticFromPair({static_cast<Elastic>(p), given[p]},
                                                 {static_cast<Elastic>(q), given[q]}, set);
      ASSERT_EQ(fault, ElasticFault::None) << m.what << ": " << p << ", " << q;
      // m.nu itself would be the wrong reference. Besides the rounding, E and M fit two materials:
      // the auxetic row has E / M = 2/3, which nu = -0.5 and nu = 1/3 both give, and 1/3 is the
      // one taken.
      const Wide nu = poissonByBisection(p, wide(given[p]), q, wide(given[q]));
      Wide six[kElasticCount];
      sixFrom(Wide(1), nu, six);
      // six holds the constants for E = 1, so a given modulus over its entry is E. nu does not
      // scale with E, so the other constant of the pair is used when the first is nu.
      const Wide e = p == 1 ? wide(given[q]) / six[q] : wide(given[p]) / six[p];
      sixFrom(e, nu, six);
      for (int i = 0; i < kElasticCount; ++i) {
        // The two given values must come back unchanged. The others may be exact ties, as for nu =
        // 0.25, and bisection lands beside such a tie, hence the rounding with slack.
        const float expected = i == p || i == q ? given[i] : roundWideTie(six[i]);
        EXPECT_EQ(bitsOf(set.value[i]), bitsOf(expected))
            << m.what << ": from " << elasticName(static_cast<Elastic>(p)) << " and "
            << elasticName(static_cast<Elastic>(q)) << ", " << elasticName(static_cast<Elastic>(i))
            << " = " << set.value[i] << ", exact " << expected;
        // A negative lambda is no reason for a flag: the auxetic row has 70 * -0.5 / (0.5 * 2) =
        // -35.
        EXPECT_FALSE(set.outside[i]);
        EXPECT_EQ(set.given[i], i == p || i == q);
      }
      // E with M leads to a quadratic in nu and may leave a second root; the other pairs fix nu
      // once.
      EXPECT_EQ(set.hasSecondPoisson, (p == 0 && q == 5) || (p == 5 && q == 0));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, EveryPair,
                         testing::Values(Material{"steel", 200e9f, 0.3f},
                                         Material{"nearly incompressible", 2.5f, 0.49f},
                                         Material{"auxetic", 70.0f, -0.5f},
                                         Material{"cork-like", 0.03f, 0.05f},
                                         Material{"a quarter", 200.0f, 0.25f}));

struct ElasticFaultCase {
  const char* what;
  ElasticGiven first;
  ElasticGiven second;
  ElasticFault fault;
};

void PrintTo(const ElasticFaultCase& c, std::ostream* os) {
  *os << c.what;
}

class ElasticFaults : public testing::TestWithParam<ElasticFaultCase> {};

TEST_P(ElasticFaults, PairsThatFixNoMaterial) {
  const ElasticFaultCase& c = GetParam();
  ElasticSet set;
  EXPECT_EQ(elasticFromPair(c.first, c.second, set), c.fault);
}

using enum Elastic;
// E and G give nu = E / (2G) - 1, so 200 and 50 make 1. nu = 0 forces lambda = 0, which 5
// contradicts. E = 100 with M = 50 has the discriminant 50^2 - 8 * 50 * 50 < 0, and lambda with M
// divides by lambda + M = 0.
INSTANTIATE_TEST_SUITE_P(
    Table, ElasticFaults,
    testing::Values(
        ElasticFaultCase{"E and G, nu = 1", {E, 200}, {G, 50}, ElasticFault::PoissonOutside},
        ElasticFaultCase{"E and G, nu = 1/2", {E, 300}, {G, 100}, ElasticFault::PoissonOutside},
        ElasticFaultCase{"nu = -1", {Nu, -1}, {K, 100}, ElasticFault::PoissonOutside},
        ElasticFaultCase{"E twice", {E, 1}, {E, 2}, ElasticFault::SameTwice},
        ElasticFaultCase{"G = 0 in E and G", {E, 1}, {G, 0}, ElasticFault::NotDetermined},
        ElasticFaultCase{"nu = 0 with lambda", {Nu, 0}, {Lambda, 5}, ElasticFault::NotDetermined},
        ElasticFaultCase{"E and M, no real nu", {E, 100}, {M, 50}, ElasticFault::NotDetermined},
        ElasticFaultCase{"lambda = -M", {Lambda, 5}, {M, -5}, ElasticFault::NotDetermined},
        ElasticFaultCase{"an infinity", {E, kInf}, {Nu, 0.3f}, ElasticFault::NotFinite}));

// A pair that fixes a material with moduli below zero: shown, flagged.
TEST(Elastic, NegativeModuliAreFlagged) {
  ElasticSet set;
  ASSERT_EQ(elasticFromPair({E, -200}, {Nu, 0.3f}, set), ElasticFault::None);
  // E, G and K are flagged when negative. lambda and M are below zero here too but carry no flag,
  // and nu = 0.3 is within its range.
  EXPECT_TRUE(set.outside[0]);
  EXPECT_FALSE(set.outside[1]);
  EXPECT_TRUE(set.outside[2]);
  EXPECT_TRUE(set.outside[3]);
  EXPECT_FALSE(set.outside[4]);
  EXPECT_FALSE(set.outside[5]);
}

// E and M: the other root of nu, below zero; a pair giving nu = 0 has none.
TEST(Elastic, YoungAndPWaveHaveTwoSolutions) {
  ElasticSet set;
  ASSERT_EQ(elasticFromPair({E, 200}, {M, 240}, set), ElasticFault::None);
  // 480 nu^2 + 40 nu - 40 = 0 has the roots 1/4 and -1/3; the one that is not negative is the main
  // solution.
  EXPECT_SAME_FLOAT(set.value[1], 0.25f);
  ASSERT_TRUE(set.hasSecondPoisson);
  // 2M nu^2 + (M - E) nu + (E - M) = 0: the product of the roots is (E - M) / (2M).
  EXPECT_SAME_FLOAT(set.secondPoisson, -0.33333334f);
  // With E = M the equation shrinks to 400 nu^2 = 0, a double root, so there is no other solution
  // to show.
  ASSERT_EQ(elasticFromPair({E, 200}, {M, 200}, set), ElasticFault::None);
  EXPECT_SAME_FLOAT(set.value[1], 0.0f);
  EXPECT_FALSE(set.hasSecondPoisson);
}

// DATOS.DAT's E and nu are never refused: flagged, a value with a zero
// divisor undefined.
TEST(Elastic, InputConstantsAreFlaggedNotRefused) {
  // One set serves all the calls, so each call must set every flag afresh; K goes from undefined
  // to defined in the last one.
  ElasticSet set;
  elasticFromInput(200000, 0.3f, set);
  for (bool outside : set.outside)
    EXPECT_FALSE(outside);
  EXPECT_SAME_FLOAT(set.value[2], 76923.08f);
  elasticFromInput(1000, 0.5f, set);
  EXPECT_TRUE(set.outside[1]);
  EXPECT_TRUE(set.outside[3]);
  // K, lambda and M divide by 1 - 2 nu = 0: undefined, as the panel's own K.
  EXPECT_FALSE(set.defined[3]);
  EXPECT_FALSE(set.defined[4]);
  EXPECT_FALSE(set.defined[5]);
  EXPECT_TRUE(set.defined[2]);
  EXPECT_SAME_FLOAT(set.value[2], 333.33334f);
  // With E = 0 as well, K would be 0 / 0, and the zero divisor still decides: undefined.
  elasticFromInput(0, 0.5f, set);
  EXPECT_FALSE(set.defined[3]);
  EXPECT_TRUE(set.outside[0]);
  // nu = -1 makes G's divisor 1 + nu zero, while K = 1000 / (3 * 3) does not contain that factor.
  elasticFromInput(1000, -1.0f, set);
  EXPECT_FALSE(set.defined[2]);
  EXPECT_TRUE(set.defined[3]);
}

}  // namespace
