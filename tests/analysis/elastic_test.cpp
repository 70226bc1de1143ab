/*
 * Checks the conversion between stress and strain by Hooke's law, and the elastic moduli behind
 * it, to the last bit where the order of operations matters. The tensor tests go through convert,
 * which runs takePassStart, elasticModuli and convertTensor in sequence. Expected values are small
 * exact numbers, stored bit patterns, or the same formula written out in the test. The last test
 * has no fixed expectation: it converts random tensors there and back and bounds the error.
 */
#include "analysis/elastic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>

#include "analysis/pass_formulas.h"
#include "analysis/tensor_kind.h"
#include "support/float_values.h"

namespace {

using test_values::bits;
using test_values::byRows;
using test_values::kInf;
using test_values::kNaN;
using test_values::runtime;

using analysis::ElasticModuli;
using analysis::Hooke;
using analysis::PassStart;
using analysis::Tensor3;

// Same bits, or both NaN.
::testing::AssertionResult sameValue(float got, float expected) {
  // Comparing bits tells +0 from -0, which == would not. NaN has many bit patterns, so two NaN
  // count as equal whatever their sign or payload.
  if (bits(got) == bits(expected) || (std::isnan(got) && std::isnan(expected))) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << got << " where " << expected << " was expected";
}

constexpr Hooke kStrainFromStress = Hooke::StrainFromStress;
constexpr Hooke kStressFromStrain = Hooke::StressFromStrain;

// Holds the converted tensor, so that convert can return it where the analysis function fills an
// output argument.
struct Conversion {
  Tensor3 c;
};

// Runs the conversion as one call. The moduli are derived from the same e and nu that are passed
// on, so the two can't disagree within a test.
Conversion convert(Hooke hooke, const Tensor3& t, float e, float nu) {
  Conversion r;
  // Starts from zeros, so an entry that the conversion left unwritten would be read as a defined
  // value.
  r.c = Tensor3{};
  analysis::convertTensor(hooke, analysis::takePassStart(t), e, nu, analysis::elasticModuli(e, nu),
                          r.c);
  return r;
}

// Compares each mirrored pair by bits, so even a zero must have the same sign on both sides of the
// diagonal.
void expectSymmetric(const Tensor3& c) {
  EXPECT_EQ(bits(c(2, 1)), bits(c(1, 2)));
  EXPECT_EQ(bits(c(3, 1)), bits(c(1, 3)));
  EXPECT_EQ(bits(c(3, 2)), bits(c(2, 3)));
}

TEST(ElasticTest, ModuliAndLameConstant) {
  // The first row by hand: G = 200 / (1.25 * 2) = 80, 2G = 160, and lambda = 200 * 0.25 / (1.25 *
  // 0.5) = 80. In the row with E = 0 and nu = 0.5 lambda is 0 / 0, hence NaN, while with E = 3 it
  // is 1.5 / 0, hence infinity. For nu = -1 the factor 1 + nu is zero and E * nu is negative,
  // which gives lambda its minus sign.
  const struct {
    float e, nu;
    float g, twoG, halfInverseG, lambda;
  } cases[] = {
      {200.0f, 0.25f, 80.0f, 160.0f, 0.5f / runtime(80.0f), 80.0f},
      {4.0f, 0.0f, 2.0f, 4.0f, 0.25f, 0.0f},
      // nu = 0.5: (1 - nu) - nu is zero.
      {3.0f, 0.5f, 1.0f, 2.0f, 0.5f, kInf},
      {0.0f, 0.5f, 0.0f, 0.0f, kInf, kNaN},
      // nu = -1: G infinite.
      {6.0f, -1.0f, kInf, kInf, 0.0f, -kInf},
      // E = 0.
      {0.0f, 0.25f, 0.0f, 0.0f, kInf, 0.0f},
      {-10.0f, 0.25f, -4.0f, -8.0f, 0.5f / runtime(-4.0f), -4.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "E " << c.e << " nu " << c.nu);
    // The moduli come as one group, while lambda is computed by a separate call from the same E
    // and nu.
    const ElasticModuli m = analysis::elasticModuli(runtime(c.e), runtime(c.nu));
    EXPECT_TRUE(sameValue(m.shearModulus, c.g));
    EXPECT_TRUE(sameValue(m.twoG, c.twoG));
    EXPECT_TRUE(sameValue(m.halfInverseG, c.halfInverseG));
    EXPECT_TRUE(sameValue(analysis::lameConstant(runtime(c.e), runtime(c.nu)), c.lambda));
  }
}

// Inexact constants: each formula in its written order. For these the other
// forms of 1/(2G) and of lambda give other bits.
TEST(ElasticTest, ModuliKeepTheirOrderOfOperations) {
  // The integers are the bit patterns of 32-bit reals. 0x479DC09E is about 80769.2, which is
  // 210000 / (1.3 * 2), and 2G has the same digits with the exponent one higher.
  const struct {
    float e, nu;
    std::uint32_t g, twoG, halfInverseG, lambda;
  } cases[] = {
      {210000.0f, 0.3f, 0x479DC09Eu, 0x481DC09Eu, 0x36CFB7C8u, 0x47ECA0F0u},
      {222795.0f, 0.48f, 0x4793024Au, 0x4813024Au, 0x36DEE5E4u, 0x49DC8371u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "E " << c.e << " nu " << c.nu);
    const float e = runtime(c.e);
    const float nu = runtime(c.nu);
    // These assertions guard the test itself. (nu + 1) / E equals 0.5 / G on paper, so if it also
    // gave the same bits here, the row could no longer detect a changed order of operations. New
    // rows must be chosen to pass them.
    ASSERT_NE(bits((nu + 1.0f) / e), c.halfInverseG);
    ASSERT_NE(bits((e * nu / (1.0f + nu)) / ((1.0f - nu) - nu)), c.lambda);
    ASSERT_NE(bits(e * (nu / ((1.0f + nu) * ((1.0f - nu) - nu)))), c.lambda);
    const ElasticModuli m = analysis::elasticModuli(e, nu);
    EXPECT_EQ(bits(m.shearModulus), c.g);
    EXPECT_EQ(bits(m.twoG), c.twoG);
    EXPECT_EQ(bits(m.halfInverseG), c.halfInverseG);
    EXPECT_EQ(bits(analysis::lameConstant(e, nu)), c.lambda);
  }
  // The last two forms differ here only in the second case.
  const float e = runtime(222795.0f);
  const float nu = runtime(0.48f);
  // The two patterns repeat g and lambda of the second row and must change along with it. The
  // second form differs only in writing 1 - 2 * nu for (1 - nu) - nu.
  ASSERT_NE(bits(e * (0.5f / (nu + 1.0f))), 0x4793024Au);
  ASSERT_NE(bits((e * nu) / ((1.0f + nu) * (1.0f - 2.0f * nu))), 0x49DC8371u);
}

// Each kind goes to the other by its own way of Hooke's law.
TEST(ElasticTest, EachKindConvertsToTheOther) {
  const analysis::TensorKind& stress = analysis::kStressTensor;
  const analysis::TensorKind& strain = analysis::kStrainTensor;
  EXPECT_EQ(stress.hooke, kStrainFromStress);
  // Addresses are compared, so each kind must be a single object that the other one points to, not
  // an equal copy.
  EXPECT_EQ(stress.converted, &strain);
  EXPECT_EQ(strain.hooke, kStressFromStrain);
  EXPECT_EQ(strain.converted, &stress);
  const Tensor3 t = byRows({{1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}});
  EXPECT_EQ(convert(stress.hooke, t, 4.0f, 0.0f).c(1, 1), 0.25f);  // strain from stress: 1 / E
  EXPECT_EQ(convert(strain.hooke, t, 4.0f, 0.0f).c(1, 1), 4.0f);   // 2G * 1 with lambda = 0
}

TEST(ElasticTest, StrainFromStress) {
  {
    SCOPED_TRACE("nu = 0: each entry scaled");
    const Conversion r = convert(
        kStrainFromStress, byRows({{8.0f, 2.0f, -4.0f}, {2.0f, -12.0f, 1.0f}, {-4.0f, 1.0f, 6.0f}}),
        4.0f, 0.0f);
    // With E = 4 and nu = 0 normal entries are multiplied by 1 / 4. Shear entries are multiplied
    // by 0.5 / G with G = 2, again 0.25, so 8 becomes 2 and -12 becomes -3.
    const float expected[3][3] = {{2.0f, 0.5f, -1.0f}, {0.5f, -3.0f, 0.25f}, {-1.0f, 0.25f, 1.5f}};
    for (int i = 1; i <= 3; ++i) {
      for (int j = 1; j <= 3; ++j)
        EXPECT_EQ(r.c(i, j), expected[i - 1][j - 1]);
    }
  }
  {
    SCOPED_TRACE("uniaxial stress");
    // Only one normal stress acts, so the other two normal strains come from the term in nu alone.
    const float s = runtime(150.0f);
    const float e = runtime(210000.0f);
    const float nu = runtime(0.3f);
    const Conversion r =
        convert(kStrainFromStress,
                byRows({{s, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}}), e, nu);
    // The reciprocal is rounded once and then multiplied in, as the conversion does; s / e could
    // differ in the last bit.
    const float rE = 1.0f / e;
    EXPECT_EQ(bits(r.c(1, 1)), bits(s * rE));
    EXPECT_EQ(bits(r.c(2, 2)), bits((0.0f - nu * s) * rE));
    EXPECT_EQ(bits(r.c(3, 3)), bits((0.0f - nu * s) * rE));
    for (int i = 1; i <= 3; ++i) {
      for (int j = 1; j <= 3; ++j) {
        if (i != j) {
          // Zero bits mean +0, so a shear strain of -0 would fail here.
          EXPECT_EQ(bits(r.c(i, j)), 0u);
        }
      }
    }
  }
  {
    // One reciprocal multiplied in: dividing each entry by E gives other bits.
    SCOPED_TRACE("normal entries times 1/E");
    // The first entry is (-63 - 0.49 * (78.1 + 27)) / 51440, about -0.002226.
    const float t11 = runtime(-63.0f), t22 = runtime(78.1f), t33 = runtime(27.0f);
    const float e = runtime(51440.0f);
    const float nu = runtime(0.49f);
    const std::uint32_t expected[3] = {0xBB11DFFBu, 0x3AF3F36Cu, 0x39C7C71Du};
    // The stored patterns are useful only while plain division misses each of them, so that is
    // checked before the conversion runs.
    ASSERT_NE(bits((t11 - nu * (t22 + t33)) / e), expected[0]);
    ASSERT_NE(bits((t22 - nu * (t11 + t33)) / e), expected[1]);
    ASSERT_NE(bits((t33 - nu * (t11 + t22)) / e), expected[2]);
    const Conversion r =
        convert(kStrainFromStress,
                byRows({{t11, 0.0f, 0.0f}, {0.0f, t22, 0.0f}, {0.0f, 0.0f, t33}}), e, nu);
    for (int i = 1; i <= 3; ++i)
      EXPECT_EQ(bits(r.c(i, i)), expected[i - 1]) << "C(" << i << "," << i << ")";
  }
  {
    // The entries below the diagonal are not used, and the result is symmetric.
    SCOPED_TRACE("general tensor, order of operations");
    const float t11 = runtime(1.1f), t22 = runtime(-2.3f), t33 = runtime(3.7f);
    const float t12 = runtime(0.7f), t13 = runtime(-1.9f), t23 = runtime(2.9f);
    const float e = runtime(70.0f);
    const float nu = runtime(0.33f);
    // NaN and infinities below the diagonal act as markers: an entry computed from one of them
    // could not match the finite bits expected below.
    const Conversion r = convert(
        kStrainFromStress, byRows({{t11, t12, t13}, {kNaN, t22, t23}, {kInf, -kInf, t33}}), e, nu);
    const float rE = 1.0f / e;
    // Written as 0.5 / G with G = E / ((nu + 1) * 2), the order that the moduli test pins down.
    // Simplifying it would change the expected bits.
    const float halfInverseG = 0.5f / (e / ((nu + 1.0f) * 2.0f));
    EXPECT_EQ(bits(r.c(1, 1)), bits((t11 - nu * (t22 + t33)) * rE));
    EXPECT_EQ(bits(r.c(2, 2)), bits((t22 - nu * (t11 + t33)) * rE));
    EXPECT_EQ(bits(r.c(3, 3)), bits((t33 - nu * (t11 + t22)) * rE));
    EXPECT_EQ(bits(r.c(1, 2)), bits(t12 * halfInverseG));
    EXPECT_EQ(bits(r.c(1, 3)), bits(t13 * halfInverseG));
    EXPECT_EQ(bits(r.c(2, 3)), bits(t23 * halfInverseG));
    expectSymmetric(r.c);
  }
}

TEST(ElasticTest, StressFromStrain) {
  {
    SCOPED_TRACE("exact constants");
    // E = 200, nu = 0.25: 2G = 160, lambda = 80.
    const Conversion r = convert(
        kStressFromStrain, byRows({{1.0f, 0.5f, -0.25f}, {0.5f, 2.0f, 0.0f}, {-0.25f, 0.0f, 3.0f}}),
        200.0f, 0.25f);
    // The trace is 1 + 2 + 3 = 6, so lambda * I1 = 480 is added to each normal entry: 1 * 160 +
    // 480 = 640, then 800 and 960. Shear entries take only the factor 2G, so 0.5 becomes 80.
    const float expected[3][3] = {
        {640.0f, 80.0f, -40.0f}, {80.0f, 800.0f, 0.0f}, {-40.0f, 0.0f, 960.0f}};
    for (int i = 1; i <= 3; ++i) {
      for (int j = 1; j <= 3; ++j)
        EXPECT_EQ(r.c(i, j), expected[i - 1][j - 1]);
    }
  }
  {
    SCOPED_TRACE("general tensor, order of operations");
    const float t11 = runtime(1.1e-3f), t22 = runtime(-2.3e-3f), t33 = runtime(3.7e-4f);
    const float t12 = runtime(7.0e-4f), t13 = runtime(-1.9e-3f), t23 = runtime(2.9e-3f);
    const float e = runtime(210000.0f);
    const float nu = runtime(0.3f);
    const Conversion r = convert(
        kStressFromStrain, byRows({{t11, t12, t13}, {kNaN, t22, t23}, {kNaN, kNaN, t33}}), e, nu);
    // G, 2G and lambda are built up here in the order that ModuliKeepTheirOrderOfOperations
    // requires, with 2G as a sum of G with itself.
    const float g = e / ((nu + 1.0f) * 2.0f);
    const float twoG = g + g;
    // The trace is grouped (t11 + t22) + t33 and the product with lambda is formed once. Adding
    // lambda * t11, lambda * t22 and lambda * t33 separately could round differently.
    const float lambdaI1 = ((e * nu) / ((1.0f + nu) * ((1.0f - nu) - nu))) * ((t11 + t22) + t33);
    EXPECT_EQ(bits(r.c(1, 1)), bits(t11 * twoG + lambdaI1));
    EXPECT_EQ(bits(r.c(2, 2)), bits(t22 * twoG + lambdaI1));
    EXPECT_EQ(bits(r.c(3, 3)), bits(t33 * twoG + lambdaI1));
    EXPECT_EQ(bits(r.c(1, 2)), bits(t12 * twoG));
    EXPECT_EQ(bits(r.c(1, 3)), bits(t13 * twoG));
    EXPECT_EQ(bits(r.c(2, 3)), bits(t23 * twoG));
    expectSymmetric(r.c);
  }
}

// Degenerate constants and entries give infinities and NaN, never a trap.
TEST(ElasticTest, DegenerateConstantsAndEntries) {
  const float x = kInf;
  const float n = kNaN;
  // Each row gives the constants, the tensor and the expected result, zero signs included. For E =
  // 0 from strain, lambda * I1 is 0 * -6 = -0; only t22 * 2G = -8 * 0 is -0 too, so that entry
  // alone stays -0. For nu = -1 from stress, 0.5 / G is 0 and clears the shear, while 2 + (1 + 0)
  // = 3 times 1 / 4 gives 0.75. Zero entries times an infinite factor become NaN.
  const struct {
    const char* name;
    Hooke hooke;
    float e, nu;
    float t[3][3];
    float c[3][3];
  } cases[] = {
      {"nu = 0.5, stress from strain, I1 > 0",
       kStressFromStrain,
       3.0f,
       0.5f,
       {{1.0f, 0.5f, 0.0f}, {0.5f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
       {{x, 1.0f, 0.0f}, {1.0f, x, 0.0f}, {0.0f, 0.0f, x}}},
      {"nu = 0.5, stress from strain, I1 < 0",
       kStressFromStrain,
       3.0f,
       0.5f,
       {{-1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
       {{-x, 0.0f, 0.0f}, {0.0f, -x, 0.0f}, {0.0f, 0.0f, -x}}},
      {"nu = 0.5, stress from strain, pure shear",
       kStressFromStrain,
       3.0f,
       0.5f,
       {{0.0f, 0.5f, 0.0f}, {0.5f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
       {{n, 1.0f, 0.0f}, {1.0f, n, 0.0f}, {0.0f, 0.0f, n}}},
      {"nu = -1, strain from stress",
       kStrainFromStress,
       4.0f,
       -1.0f,
       {{2.0f, 3.0f, 0.0f}, {3.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
       {{0.75f, 0.0f, 0.0f}, {0.0f, 0.75f, 0.0f}, {0.0f, 0.0f, 0.75f}}},
      {"nu = -1, stress from strain",
       kStressFromStrain,
       4.0f,
       -1.0f,
       {{2.0f, 3.0f, 0.0f}, {3.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
       {{n, x, n}, {x, n, n}, {n, n, n}}},
      {"E = 0, strain from stress",
       kStrainFromStress,
       0.0f,
       0.25f,
       {{2.0f, 3.0f, 0.0f}, {3.0f, -8.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
       {{x, x, n}, {x, -x, n}, {n, n, x}}},
      {"E = 0, stress from strain",
       kStressFromStrain,
       0.0f,
       0.25f,
       {{2.0f, 3.0f, 0.0f}, {3.0f, -8.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
       {{0.0f, 0.0f, 0.0f}, {0.0f, -0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}}},
      {"NaN shear entry stays in its place",
       kStrainFromStress,
       4.0f,
       0.0f,
       {{4.0f, n, 0.0f}, {n, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
       {{1.0f, n, 0.0f}, {n, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}}},
      {"NaN normal entry spreads through I1",
       kStressFromStrain,
       4.0f,
       0.25f,
       {{n, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
       {{n, 3.2f, 0.0f}, {3.2f, n, 0.0f}, {0.0f, 0.0f, n}}},
      // nu * (t11 + t33) is 0 * inf even for nu = 0.
      {"infinite entry",
       kStrainFromStress,
       4.0f,
       0.0f,
       {{x, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
       {{x, 0.0f, 0.0f}, {0.0f, n, 0.0f}, {0.0f, 0.0f, n}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Conversion r = convert(c.hooke, byRows(c.t), runtime(c.e), runtime(c.nu));
    for (int i = 1; i <= 3; ++i) {
      for (int j = 1; j <= 3; ++j) {
        // sameValue is needed because the table expects NaN in places, and NaN would fail an
        // ordinary equality.
        EXPECT_TRUE(sameValue(r.c(i, j), c.c[i - 1][j - 1])) << "C(" << i << "," << j << ")";
      }
    }
  }
}

// Uniform in [-1, 1) from the engine's output alone, so the same on every
// standard library.
float uniform(std::mt19937& engine) {
  // The shift keeps the top 24 bits, and subtracting 2^23 centres them on zero. Such integers fit
  // a float exactly, so nothing rounds: an output of 0 gives -1, and the largest gives 8388607 /
  // 8388608, just below 1.
  return static_cast<float>(static_cast<std::int32_t>(engine() >> 8) - (1 << 23)) * 0x1p-23f;
}

// Strain from stress and back, and stress from strain and back, give the
// input within rounding, scaled by how far nu is from -1 and 0.5.
TEST(ElasticTest, ConversionAndItsReverseReturnTheInput) {
  // The fixed seed repeats the same 4000 tensors in each run. Adding, removing or reordering a
  // draw changes the numbers that follow it.
  std::mt19937 engine(13082024u);
  double worst = 0.0;
  for (int n = 0; n < 4000; ++n) {
    const float mantissa = 1.0f + 0.5f * uniform(engine);  // drawn first, then the exponent
    // The mantissa lies in 0.5 to 1.5 and the exponent in -20 to 40. Two draws in one expression
    // might run in either order, which the separate statement avoids.
    const float e = std::ldexp(mantissa, static_cast<int>(engine() % 61) - 20);
    const float nu = -0.9f + 1.35f * (0.5f * (uniform(engine) + 1.0f));  // -0.9 to 0.45
    // One power of two from -30 to 30 scales the whole tensor, so the entries of a tensor stay
    // comparable in size.
    const float scale = std::ldexp(1.0f, static_cast<int>(engine() % 61) - 30);
    Tensor3 t{};
    // Six draws fill the diagonal and the entries above it, column by column, and the mirror image
    // makes the tensor symmetric. The conversion returns a symmetric result, so another kind of
    // input could not come back.
    for (int j = 1; j <= 3; ++j) {
      for (int i = 1; i <= j; ++i) {
        t(i, j) = uniform(engine) * scale;
        t(j, i) = t(i, j);
      }
    }
    // Even rounds begin with stress and odd ones with strain, so both directions are tried as the
    // first step.
    const analysis::TensorKind& first =
        n % 2 == 0 ? analysis::kStressTensor : analysis::kStrainTensor;
    const Conversion there = convert(first.hooke, t, e, nu);
    // The kind reached by the first step supplies the way back, with the same E and nu.
    const Conversion back = convert(first.converted->hooke, there.c, e, nu);

    double largest = 0.0;
    double error = 0.0;
    for (int i = 1; i <= 3; ++i) {
      for (int j = 1; j <= 3; ++j) {
        // Differences are taken in double, so that measuring the error adds no single-precision
        // rounding of its own.
        largest = std::max(largest, std::fabs(static_cast<double>(t(i, j))));
        error = std::max(
            error, std::fabs(static_cast<double>(back.c(i, j)) - static_cast<double>(t(i, j))));
      }
    }
    const double v = static_cast<double>(nu);
    // The formulas divide by 1 + nu and 1 - 2 * nu, which magnify rounding as they near zero. At
    // nu = 0.45 the second one is 0.1 and permits ten times the error; in the middle of the range
    // the factor is near 1.
    const double condition = std::max({1.0, 1.0 / (1.0 + v), 1.0 / (1.0 - 2.0 * v)});
    // Dividing by the largest entry and FLT_EPSILON makes tensors of any scale comparable: a ratio
    // of 1 is one rounding unit of the largest entry, times the factor above.
    const double ratio = error / (static_cast<double>(FLT_EPSILON) * largest * condition);
    worst = std::max(worst, ratio);
  }
  // One check after the loop covers the worst case of the 4000 rounds.
  EXPECT_LE(worst, 16.0);
  std::printf("worst round trip error, in units of rounding: %.3f\n", worst);
}

}  // namespace
