/*
 * Checks the formulas of a pass over a tensor: unit vector, traction and its parts, characteristic
 * polynomial, order of the principal values, angles and maximum shear. The earlier tests call the
 * formulas directly, often with inputs for which another grouping of the same sum rounds
 * differently. Later ones use principalPart, which chains the Jacobi solver, the ordering and the
 * angles, so one index must pick both a principal value and its column of direction cosines.
 * Tensor and vector indices count from 1, plain arrays from 0.
 */
#include "analysis/pass_formulas.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "numeric/arc_cosine.h"
#include "numeric/jacobi.h"
#include "support/float_values.h"

namespace {

using test_values::bits;
using test_values::kInf;
using test_values::kNaN;
using test_values::runtime;

using analysis::PassStart;
using analysis::PrincipalOrder;
using analysis::Tensor3;
using analysis::Vector3;

// Takes the components in index order, so x is component 1.
Vector3 vec(float x, float y, float z) {
  return Vector3{{x, y, z}};
}

// Rows as written; the rest of the 10x10 room holds sentinels.
Tensor3 byRows(const float (&rows)[3][3]) {
  Tensor3 t;
  for (int k = 0; k < numeric::kMatrixRoom * numeric::kMatrixRoom; ++k) {
    // Each position gets its own value, from -500 downwards, so a formula that strays outside the
    // 3x3 part gives a visibly wrong result, and a write there can be noticed.
    t.entry[k] = -500.0f - static_cast<float>(k);
  }
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j)
      t(i, j) = rows[i - 1][j - 1];
  }
  return t;
}

TEST(PassFormulasTest, UnitVectorDividesEachComponentByTheLength) {
  Vector3 unit;
  analysis::unitVector(vec(runtime(3.0f), 4.0f, 0.0f), unit);
  // The length is exactly 5, so the expected components are single divisions and can be compared
  // by bits.
  EXPECT_EQ(bits(unit(1)), bits(runtime(3.0f) / 5.0f));
  EXPECT_EQ(bits(unit(2)), bits(runtime(4.0f) / 5.0f));
  EXPECT_EQ(bits(unit(3)), 0u);

  analysis::unitVector(vec(0.0f, 0.0f, runtime(-2.0f)), unit);
  EXPECT_EQ(unit(3), -1.0f);

  // (1 + y*y) + z*z rounds to 1; 1 + (y*y + z*z) would not.
  const float y = runtime(2.0e-4f);
  // y * y is 4e-8, less than half the step of 1.2e-7 above 1, so adding it twice one after the
  // other leaves 1. The two squares added first make 8e-8, which rounds up. With the length
  // exactly 1, the components come back unchanged.
  ASSERT_NE((1.0f + y * y) + y * y, 1.0f + (y * y + y * y));
  analysis::unitVector(vec(runtime(1.0f), y, y), unit);
  EXPECT_EQ(unit(1), 1.0f);
  EXPECT_EQ(bits(unit(2)), bits(y));
}

// For this vector each other grouping of the length, and a multiplication by
// its reciprocal, gives other bits in every component.
TEST(PassFormulasTest, UnitVectorKeepsItsOrderOfOperations) {
  const float x = runtime(5.42f), y = runtime(-2.85f), z = runtime(-3.65f);
  // Bit patterns of the components divided by a length of about 7.129; the first is about 0.7603.
  const std::uint32_t expected[3] = {0x3F42A1FCu, 0xBECCB004u, 0xBF031266u};
  const float otherLengths[] = {
      std::sqrt(x * x + (y * y + z * z)),
      std::sqrt((x * x + z * z) + y * y),
  };
  const float components[3] = {x, y, z};
  for (int i = 0; i < 3; ++i) {
    // If another grouping gave the stored bits for some component, that component would no longer
    // prove the order used, so different inputs would be needed.
    for (const float length : otherLengths)
      ASSERT_NE(bits(components[i] / length), expected[i]);
    ASSERT_NE(bits(components[i] * (1.0f / std::sqrt((x * x + y * y) + z * z))), expected[i]);
  }
  Vector3 unit;
  analysis::unitVector(vec(x, y, z), unit);
  for (int i = 1; i <= 3; ++i)
    EXPECT_EQ(bits(unit(i)), expected[i - 1]) << "n(" << i << ")";
}

TEST(PassFormulasTest, ZeroDirectionGivesNaNThroughout) {
  const Tensor3 t = byRows({{1.0f, 2.0f, 3.0f}, {2.0f, 4.0f, 5.0f}, {3.0f, 5.0f, 6.0f}});
  Vector3 n;
  // The length is zero, so each component is 0 / 0. No error is raised, and the NaN is followed
  // through the later steps.
  analysis::unitVector(vec(0.0f, 0.0f, 0.0f), n);
  for (int i = 1; i <= 3; ++i)
    EXPECT_TRUE(std::isnan(n(i)));
  Vector3 s;
  analysis::matrixProduct(t, n, s);
  for (int i = 1; i <= 3; ++i)
    EXPECT_TRUE(std::isnan(s(i)));
  const analysis::DirectionParts parts = analysis::directionParts(s, n);
  EXPECT_TRUE(std::isnan(parts.magnitude));
  EXPECT_TRUE(std::isnan(parts.normal));
  // The shear is set to zero when rounding makes the value under the root negative, as a later
  // test shows. That rule must let NaN through instead of turning it into zero.
  EXPECT_TRUE(std::isnan(parts.shear));
  EXPECT_TRUE(std::isnan(parts.gamma));
}

// The product uses all nine entries, by rows, and groups (a + b) + c.
TEST(PassFormulasTest, MatrixProductUsesEveryEntryInRowOrder) {
  const Tensor3 t = byRows({{1.0f, 2.0f, 3.0f}, {4.0f, 5.0f, 6.0f}, {7.0f, 8.0f, 9.0f}});
  Vector3 y;
  // The powers of ten show which entry met which component: row 1 gives 1 + 20 + 300 = 321.
  // Reading by columns would give 1 + 40 + 700 = 741.
  analysis::matrixProduct(t, vec(1.0f, 10.0f, 100.0f), y);
  EXPECT_EQ(y(1), 321.0f);
  EXPECT_EQ(y(2), 654.0f);
  EXPECT_EQ(y(3), 987.0f);

  // Each half-unit term alone is a tie that rounds back to 1.
  const float half = runtime(0x1p-24f);
  // In the first product 1 + 2^-24 falls back to 1 twice. In the second the two halves come first
  // and make 2^-23, which 1 can hold. Together the two results allow only the grouping (a + b) +
  // c.
  const Tensor3 ones = byRows({{1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}});
  analysis::matrixProduct(ones, vec(1.0f, half, half), y);
  EXPECT_EQ(y(1), 1.0f);
  analysis::matrixProduct(ones, vec(half, half, 1.0f), y);
  EXPECT_EQ(y(1), 1.0f + 0x1p-23f);
}

TEST(PassFormulasTest, DirectionParts) {
  {
    SCOPED_TRACE("diagonal tensor, direction along an axis: shear exactly zero");
    // Traction and direction share one axis, so the squared magnitude and the squared normal part
    // are the same product. Their difference is exactly zero, and the shear must be +0.
    const float d = runtime(-2.7f);
    const analysis::DirectionParts parts =
        analysis::directionParts(vec(0.0f, d, 0.0f), vec(0, 1, 0));
    EXPECT_EQ(parts.magnitude, -d);
    EXPECT_EQ(parts.normal, d);
    EXPECT_EQ(bits(parts.shear), 0u);
    EXPECT_EQ(bits(parts.gamma), 0u);
  }
  {
    SCOPED_TRACE("plane at 45 degrees to uniaxial stress");
    const float c = runtime(0.6f);
    const float s = runtime(0.8f);
    // Tensor diag(10, 0, 0), n = (0.6, 0.8, 0): traction (6, 0, 0).
    const analysis::DirectionParts parts =
        analysis::directionParts(vec(10.0f * c, 0.0f, 0.0f), vec(c, s, 0.0f));
    // The normal part is 6 * 0.6 = 3.6, and the shear is the square root of 36 - 12.96 = 23.04,
    // which is 4.8.
    EXPECT_NEAR(parts.magnitude, 6.0, 1e-5);
    EXPECT_NEAR(parts.normal, 3.6, 1e-5);
    EXPECT_NEAR(parts.shear, 4.8, 1e-5);
    // gamma is twice the rounded shear, so it can be compared by bits although the shear itself is
    // only known within a tolerance.
    EXPECT_EQ(bits(parts.gamma), bits(parts.shear + parts.shear));
  }
  {
    // For the identity every direction is principal; for this one rounding
    // makes q - sn*sn negative, and the shear is zero rather than NaN.
    SCOPED_TRACE("rounding below zero under the square root");
    const Tensor3 identity = byRows({{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}});
    Vector3 n;
    analysis::unitVector(vec(runtime(2.85f), 1.25f, 0.55f), n);
    Vector3 s;
    analysis::matrixProduct(identity, n, s);
    const analysis::DirectionParts parts = analysis::directionParts(s, n);
    EXPECT_NEAR(parts.magnitude, 1.0, 1e-6);
    EXPECT_NEAR(parts.normal, 1.0, 1e-6);
    // Confirms that this vector really gives a negative difference; otherwise the two zero checks
    // after it would pass without testing the special case.
    EXPECT_LT(parts.magnitude * parts.magnitude - parts.normal * parts.normal, 0.0f);
    EXPECT_EQ(bits(parts.shear), 0u);
    EXPECT_EQ(bits(parts.gamma), 0u);
  }
}

TEST(PassFormulasTest, PassStartTakesTheDiagonalAndTheEntriesAboveIt) {
  // The entries below the diagonal differ from their mirror images in sign and size, so taking one
  // of them by mistake would show.
  const Tensor3 t = byRows({{1.0f, 2.0f, 3.0f}, {-20.0f, 5.0f, 6.0f}, {-30.0f, -60.0f, 9.0f}});
  const PassStart p = analysis::takePassStart(t);
  EXPECT_EQ(p.t11, 1.0f);
  EXPECT_EQ(p.t22, 5.0f);
  EXPECT_EQ(p.t33, 9.0f);
  EXPECT_EQ(p.t12, 2.0f);
  EXPECT_EQ(p.t13, 3.0f);
  EXPECT_EQ(p.t23, 6.0f);
  EXPECT_EQ(p.sumT11T22, 6.0f);
  // Both partial sums are kept beside the trace: 5 + 9 = 14 here, and 1 + 5 = 6 above.
  EXPECT_EQ(p.sumT22T33, 14.0f);
  EXPECT_EQ(p.firstInvariant, 15.0f);

  // (t11 + t22) + t33: 1 + 2^-24 is a tie that rounds back to 1.
  const float half = runtime(0x1p-24f);
  const PassStart q =
      analysis::takePassStart(byRows({{1.0f, 0.0f, 0.0f}, {0.0f, half, 0.0f}, {0.0f, 0.0f, half}}));
  EXPECT_EQ(q.firstInvariant, 1.0f);
  // 2^-24 + 2^-24 is exact on its own. Building the trace from this sum would give 1 + 2^-23, so
  // the trace must start from t11 + t22.
  EXPECT_EQ(q.sumT22T33, 0x1p-23f);
}

TEST(PassFormulasTest, CharacteristicPolynomialOfAnIntegerTensorIsExact) {
  // Lower triangle deliberately different: only the upper one counts.
  const Tensor3 t = byRows({{4.0f, 1.0f, 2.0f}, {99.0f, 3.0f, -1.0f}, {-99.0f, 7.0f, 5.0f}});
  // With the upper entries mirrored, c2 = -(12 + 15 + 20 - 1 - 4 - 1) = -41, and c3 is the
  // determinant 56 - 7 - 14 = 35. The polynomial is thus -s^3 + 12 s^2 - 41 s + 35.
  const analysis::Polynomial poly = analysis::characteristicPolynomial(analysis::takePassStart(t));
  EXPECT_EQ(poly.firstInvariant, 12.0f);
  EXPECT_EQ(poly.c2, -41.0f);
  EXPECT_EQ(poly.c3, 35.0f);

  // A diagonal tensor gives +0 for c2 and c3 when an entry is zero.
  const analysis::Polynomial zero = analysis::characteristicPolynomial(analysis::takePassStart(
      byRows({{2.0f, 0.0f, 0.0f}, {0.0f, 3.0f, 0.0f}, {0.0f, 0.0f, 0.0f}})));
  EXPECT_EQ(zero.c2, -6.0f);
  // Comparing bits rejects -0, which an ordinary comparison with zero would accept.
  EXPECT_EQ(bits(zero.c3), 0u);
}

// The grouping is the one written for each coefficient; with these entries
// the textbook groupings round differently.
TEST(PassFormulasTest, CharacteristicPolynomialKeepsItsOrderOfOperations) {
  const float t11 = runtime(-3.7f), t22 = runtime(3.8f), t33 = runtime(5.2f);
  const float t12 = runtime(1.5f), t13 = runtime(5.3f), t23 = runtime(8.2f);
  // The trace shows the effect: it is the real just below 5.3, reached by adding t33 last.
  const std::uint32_t i1 = 0x40A99999u;  // 5.2999997
  const std::uint32_t c2 = 0x42DE3D72u;  // 111.12001
  const std::uint32_t c3 = 0x433B9D2Eu;  // 187.61398
  // Each assertion rules out a formula that is equal on paper, one for the trace, two for c2 and
  // the row expansion of the determinant for c3. Entries that failed one of them could not tell
  // the orders apart.
  ASSERT_NE(bits(t11 + (t22 + t33)), i1);
  ASSERT_NE(bits(-(t11 * (t22 + t33) + (((t22 * t33 - t12 * t12) - t13 * t13) - t23 * t23))), c2);
  ASSERT_NE(bits(-((((t11 * t22 + t22 * t33) + t11 * t33) - t12 * t12) - t13 * t13 - t23 * t23)),
            c2);
  ASSERT_NE(bits((t11 * (t22 * t33 - t23 * t23) - t12 * (t12 * t33 - t23 * t13)) +
                 t13 * (t12 * t23 - t22 * t13)),
            c3);
  const analysis::Polynomial poly = analysis::characteristicPolynomial(
      analysis::takePassStart(byRows({{t11, t12, t13}, {t12, t22, t23}, {t13, t23, t33}})));
  EXPECT_EQ(bits(poly.firstInvariant), i1);
  EXPECT_EQ(bits(poly.c2), c2);
  EXPECT_EQ(bits(poly.c3), c3);
}

TEST(PassFormulasTest, OrderingTable) {
  // Each row lists three values and then the indices of the largest, middle and smallest. For 1,
  // 3, 2 the order is 2, 3, 1: the largest is value 2, then value 3, then value 1. Ties depend on
  // where they occur: 3, 1, 1 puts index 3 before 2, while 2, 2, 1 keeps index 1 before 2.
  // Changing a comparison from > to >= could move a row from one rule to the other.
  const struct {
    float d1, d2, d3;
    PrincipalOrder order;
  } cases[] = {
      // One value larger than both others: the written cases.
      {3, 2, 1, {1, 2, 3}},
      {3, 1, 2, {1, 3, 2}},
      {2, 3, 1, {2, 1, 3}},
      {1, 3, 2, {2, 3, 1}},
      {2, 1, 3, {3, 1, 2}},
      {1, 2, 3, {3, 2, 1}},
      // Equal middle and smallest: by the inner test.
      {3, 1, 1, {1, 3, 2}},
      {1, 3, 1, {2, 3, 1}},
      {1, 1, 3, {3, 2, 1}},
      // Two largest equal, or a NaN: sorted, equal values in index order.
      {2, 2, 1, {1, 2, 3}},
      {2, 1, 2, {1, 3, 2}},
      {1, 2, 2, {2, 3, 1}},
      {5, 5, 5, {1, 2, 3}},
      {0.0f, -0.0f, -1, {1, 2, 3}},
      {kInf, kInf, -kInf, {1, 2, 3}},
      {kNaN, 2, 1, {2, 3, 1}},
      {1, kNaN, 3, {3, 1, 2}},
      {3, 1, kNaN, {1, 2, 3}},
      {kNaN, kNaN, 1, {3, 1, 2}},
      {kNaN, kNaN, kNaN, {1, 2, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.d1 << ", " << c.d2 << ", " << c.d3);
    const PrincipalOrder got = analysis::orderPrincipalValues(vec(c.d1, c.d2, c.d3));
    EXPECT_EQ(got.largest, c.order.largest);
    EXPECT_EQ(got.middle, c.order.middle);
    EXPECT_EQ(got.smallest, c.order.smallest);
  }
}

// Every triple from a set with repeats, infinities and NaN gets three
// distinct indices naming values from largest to smallest, NaN last.
TEST(PassFormulasTest, OrderingAlwaysNamesThreeDistinctValues) {
  // Seven values in three places make 343 triples, with +0 and -0 both present although they
  // compare equal.
  const float values[] = {kNaN, -kInf, -1.0f, -0.0f, 0.0f, 2.0f, kInf};
  for (const float a : values) {
    for (const float b : values) {
      for (const float c : values) {
        const Vector3 d = vec(a, b, c);
        const PrincipalOrder o = analysis::orderPrincipalValues(d);
        SCOPED_TRACE(testing::Message() << a << ", " << b << ", " << c);
        const std::int32_t index[3] = {o.largest, o.middle, o.smallest};
        // The range is asserted before the indices are used to read d below; a failure here ends
        // the test instead of reading out of range.
        ASSERT_TRUE(index[0] >= 1 && index[0] <= 3 && index[1] >= 1 && index[1] <= 3 &&
                    index[2] >= 1 && index[2] <= 3);
        EXPECT_TRUE(index[0] != index[1] && index[1] != index[2] && index[0] != index[2]);
        for (int k = 0; k < 2; ++k) {
          const float x = d(index[k]);
          const float y = d(index[k + 1]);
          // Once a NaN appears, the following value must be NaN too. A number followed by NaN is
          // allowed and needs no comparison.
          if (std::isnan(x)) {
            EXPECT_TRUE(std::isnan(y));
          } else if (!std::isnan(y)) {
            EXPECT_GE(x, y);
          }
        }
      }
    }
  }
}

TEST(PassFormulasTest, DirectionAngles) {
  // Each column is one direction and its rows are the cosines with the three axes. In the
  // identity, direction k has cosine 1 with axis k and 0 with the others, hence 0 and 90 degrees.
  Tensor3 v = byRows({{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}});
  for (int k = 1; k <= 3; ++k) {
    float angle[3];
    analysis::directionAngles(v, k, angle);
    for (int j = 1; j <= 3; ++j)
      EXPECT_EQ(angle[j - 1], j == k ? 0.0f : 90.0f);
  }

  // Division by pi first: for this cosine, multiplying first by 180 or by
  // 180/pi gives another last digit.
  const float cosine = runtime(-0x1.eaf4fp-1f);
  const float pi = runtime(3.1415927f);
  // The expected angle uses the same arcCosine, so only the conversion to degrees is tested here,
  // not the accuracy of the function.
  const float expected = (numeric::arcCosine(cosine) / pi) * 180.0f;
  ASSERT_NE(expected, numeric::arcCosine(cosine) * (180.0f / pi));
  ASSERT_NE(expected, (numeric::arcCosine(cosine) * 180.0f) / pi);
  // Column 2 is overwritten and then requested, so row 1 ends up in angle[0].
  v(1, 2) = cosine;
  v(2, 2) = runtime(-1.0f);
  v(3, 2) = runtime(1.0000001f);  // outside -1 to 1 through rounding
  float angle[3];
  analysis::directionAngles(v, 2, angle);
  EXPECT_EQ(bits(angle[0]), bits(expected));
  EXPECT_EQ(angle[1], 180.0f);
  // A cosine just above 1 is passed on as it is and gives NaN; it is not pulled back to 1.
  EXPECT_TRUE(std::isnan(angle[2]));
}

TEST(PassFormulasTest, MaximumShearHalvesTheDifference) {
  // (5 - (-3)) / 2 = 4, with the larger value passed first.
  EXPECT_EQ(analysis::maximumShear(runtime(5.0f), -3.0f), 4.0f);
  // The difference is formed first, so it may overflow.
  EXPECT_EQ(analysis::maximumShear(runtime(3.0e38f), -3.0e38f), kInf);
  // Two equal infinities have no defined difference, so the result is NaN and not zero.
  EXPECT_TRUE(std::isnan(analysis::maximumShear(runtime(kInf), kInf)));
}

TEST(PassFormulasTest, PrincipalTensorClearsBothTriangles) {
  Tensor3 t = byRows({{1.0f, 2.0f, 3.0f}, {4.0f, 5.0f, 6.0f}, {7.0f, 8.0f, 9.0f}});
  // The copy keeps the filler values around the 3x3 part, which must survive the call.
  const Tensor3 before = t;
  analysis::setPrincipalTensor(t, 9.0f, 4.0f, -1.0f);
  // Visits the whole room, not just the 3x3 part: outside it the old bits must remain, and inside
  // it only the three given values may differ from +0.
  for (int j = 1; j <= numeric::kMatrixRoom; ++j) {
    for (int i = 1; i <= numeric::kMatrixRoom; ++i) {
      float expected = before(i, j);
      if (i <= 3 && j <= 3)
        expected = i != j ? 0.0f : i == 1 ? 9.0f : i == 2 ? 4.0f : -1.0f;
      EXPECT_EQ(bits(t(i, j)), bits(expected)) << "T(" << i << "," << j << ")";
    }
  }
}

// Steps of the pass together, as the run sequence calls them.
struct PassResult {
  PrincipalOrder order;
  // Entry 0 belongs to the largest value and entry 2 to the smallest; the rows of angles follow
  // the same order.
  float values[3];
  float angles[3][3];
};

// The tensor is taken by value, so the solver works on a copy and the caller can go on using its
// own, as the polynomial test does.
PassResult principalPart(Tensor3 t) {
  PassResult r;
  Vector3 d;
  Tensor3 v;
  EXPECT_TRUE(numeric::jacobiSweeps(t, d, v));
  r.order = analysis::orderPrincipalValues(d);
  const std::int32_t index[3] = {r.order.largest, r.order.middle, r.order.smallest};
  for (int line = 0; line < 3; ++line) {
    r.values[line] = d(index[line]);
    // The same index selects the value in d and the column in v. Using the line number for the
    // column would pair a value with another value's direction.
    analysis::directionAngles(v, index[line], r.angles[line]);
  }
  return r;
}

TEST(PassFormulasTest, DiagonalTensorGivesAxisAngles) {
  const PassResult r =
      principalPart(byRows({{-4.0f, 0.0f, 0.0f}, {0.0f, 7.0f, 0.0f}, {0.0f, 0.0f, 2.0f}}));
  EXPECT_EQ(r.order.largest, 2);
  EXPECT_EQ(r.order.middle, 3);
  EXPECT_EQ(r.order.smallest, 1);
  const float values[3] = {7.0f, 2.0f, -4.0f};
  // The axis belonging to each line, counted from 1: the largest value, 7, stands second on the
  // diagonal, so its direction is the y axis.
  const int axis[3] = {2, 3, 1};
  for (int line = 0; line < 3; ++line) {
    EXPECT_EQ(r.values[line], values[line]);
    for (int j = 1; j <= 3; ++j) {
      EXPECT_EQ(r.angles[line][j - 1], j == axis[line] ? 0.0f : 90.0f) << line << " " << j;
    }
  }
}

TEST(PassFormulasTest, LargestThenTwoEqualValues) {
  // d1 > d2 = d3: the inner test puts 3 before 2.
  const PassResult r =
      principalPart(byRows({{3.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}));
  EXPECT_EQ(r.order.largest, 1);
  EXPECT_EQ(r.order.middle, 3);
  EXPECT_EQ(r.order.smallest, 2);
  // Row 1 is the middle line and column 2 the z axis. An angle of zero shows that the swapped
  // index also reached the directions.
  EXPECT_EQ(r.angles[1][2], 0.0f);  // the middle line is the z axis
}

TEST(PassFormulasTest, HydrostaticStateGetsAnOrder) {
  const PassResult r =
      principalPart(byRows({{5.0f, 0.0f, 0.0f}, {0.0f, 5.0f, 0.0f}, {0.0f, 0.0f, 5.0f}}));
  // Three equal values count as a tie for the largest, so they keep index order, unlike the tie in
  // the test before.
  EXPECT_EQ(r.order.largest, 1);
  EXPECT_EQ(r.order.middle, 2);
  EXPECT_EQ(r.order.smallest, 3);
  EXPECT_EQ(analysis::maximumShear(r.values[0], r.values[2]), 0.0f);
}

// The principal values the solver finds are roots of the polynomial.
TEST(PassFormulasTest, PrincipalValuesAreRootsOfThePolynomial) {
  const Tensor3 t = byRows({{4.0f, 1.0f, 2.0f}, {1.0f, 3.0f, -1.0f}, {2.0f, -1.0f, 5.0f}});
  const analysis::Polynomial poly = analysis::characteristicPolynomial(analysis::takePassStart(t));
  const PassResult r = principalPart(t);
  for (const float value : r.values) {
    // The polynomial is evaluated in double by nested multiplication, so what remains is mostly
    // the rounding of the single-precision values themselves.
    const double s = static_cast<double>(value);
    const double p =
        ((-s + static_cast<double>(poly.firstInvariant)) * s + static_cast<double>(poly.c2)) * s +
        static_cast<double>(poly.c3);
    EXPECT_NEAR(p, 0.0, 1e-3) << value;
  }
  // The strict comparisons hold because this tensor has three different principal values; a tensor
  // with a repeated one would not suit this test.
  EXPECT_GT(r.values[0], r.values[1]);
  EXPECT_GT(r.values[1], r.values[2]);
}

}  // namespace
