#include "numeric/jacobi.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "support/child_run.h"
#include "support/float_values.h"
#include "support/forked_child.h"
#include "support/temp_folder.h"

namespace {

using test_values::bits;
using test_values::fromBits;
using test_values::runtime;

using numeric::jacobiSweeps;
using numeric::Tensor3;
using numeric::Vector3;

constexpr char kPauseText[] = "too many iterations in jacobi";

// Every entry of the 10x10 room gets a distinct sentinel, so that any write
// outside the diagonal and the three elements above it shows.
Tensor3 sentinelMatrix() {
  Tensor3 a;
  for (int k = 0; k < numeric::kMatrixRoom * numeric::kMatrixRoom; ++k) {
    a.entry[k] = 1000.0f + static_cast<float>(k);
  }
  return a;
}

Tensor3 withUpper(float a11, float a22, float a33, float a12, float a13, float a23) {
  Tensor3 a = sentinelMatrix();
  a(1, 1) = a11;
  a(2, 2) = a22;
  a(3, 3) = a33;
  a(1, 2) = a12;
  a(1, 3) = a13;
  a(2, 3) = a23;
  return a;
}

// Checks that only the three elements above the diagonal differ from `before`.
void expectOnlyUpperChanged(const Tensor3& before, const Tensor3& after) {
  for (int j = 1; j <= numeric::kMatrixRoom; ++j) {
    for (int i = 1; i <= numeric::kMatrixRoom; ++i) {
      if (i < j && j <= 3)
        continue;
      EXPECT_EQ(bits(after(i, j)), bits(before(i, j))) << "A(" << i << "," << j << ")";
    }
  }
}

// The solver's sweeps and, when they do not converge, the pause on the
// console, as a run makes them.
void solveAsTheRunDoes(Tensor3& a, Vector3& d, Tensor3& v) {
  if (!jacobiSweeps(a, d, v))
    numeric::pauseForNoConvergence();
}

// The calls that may pause run in a child process with an empty standard input (the
// pause then returns at once) and standard output captured; the results come
// back through shared memory.
struct Solved {
  Tensor3 a;
  Vector3 d;
  Tensor3 v;
};

struct ChildRun {
  Solved results[3];
  int pauseMessages = 0;
  std::string console;
  bool exitedNormally = false;
};

// Solves each of `inputs` in turn in one child process.
ChildRun solveInChild(const Tensor3* inputs, int count) {
  ChildRun run;
  void* shared =
      mmap(nullptr, sizeof(run.results), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) {
    ADD_FAILURE() << "mmap failed";
    return run;
  }
  auto* results = static_cast<Solved*>(shared);
  const test_support::TempFolder folder;
  const test_support::ChildOutcome outcome = test_support::runChild(folder.path(), [&] {
    for (int k = 0; k < count; ++k) {
      results[k].a = inputs[k];
      solveAsTheRunDoes(results[k].a, results[k].d, results[k].v);
    }
    std::fflush(stdout);
  });
  run.console = outcome.out;
  run.exitedNormally = outcome.exitStatus == 0;
  std::memcpy(run.results, results, sizeof run.results);
  munmap(shared, sizeof run.results);
  for (std::size_t at = run.console.find(kPauseText); at != std::string::npos;
       at = run.console.find(kPauseText, at + 1)) {
    ++run.pauseMessages;
  }
  return run;
}

ChildRun solveInChild(const Tensor3& input) {
  return solveInChild(&input, 1);
}

TEST(JacobiTest, DiagonalMatrixReturnsAtOnce) {
  const float subnormal = fromBits(0x00000005u);  // read as zero in this mode
  const struct {
    const char* name;
    Tensor3 a;
  } cases[] = {
      {"zeros above", withUpper(3.0f, -1.0f, 2.0f, 0.0f, 0.0f, 0.0f)},
      {"negative zeros above", withUpper(3.0f, -1.0f, 2.0f, -0.0f, -0.0f, -0.0f)},
      {"subnormals above", withUpper(3.0f, -1.0f, 2.0f, subnormal, -subnormal, subnormal)},
      {"equal diagonal", withUpper(5.0f, 5.0f, 5.0f, 0.0f, 0.0f, 0.0f)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ChildRun run = solveInChild(c.a);
    ASSERT_TRUE(run.exitedNormally);
    EXPECT_EQ(run.pauseMessages, 0);
    const Solved& r = run.results[0];
    for (int k = 1; k <= 3; ++k)
      EXPECT_EQ(bits(r.d(k)), bits(c.a(k, k)));
    for (int i = 1; i <= 3; ++i) {
      for (int j = 1; j <= 3; ++j)
        EXPECT_EQ(bits(r.v(i, j)), bits(i == j ? 1.0f : 0.0f));
    }
    // Nothing at all is written to A, not even the zeros above the diagonal.
    EXPECT_EQ(std::memcmp(&r.a, &c.a, sizeof r.a), 0);
  }
}

// Unit diagonal and one element a above it: one rotation with h = 0, so
// theta = 0 and t = 1, then the test of sweep 2 finds nothing left.
TEST(JacobiTest, SingleRotationOfEqualDiagonalGivesTheFormulasValues) {
  for (const float value : {0.3f, -0.3f, 1.0e-3f, -7.0f, 2.5e4f}) {
    SCOPED_TRACE(value);
    const float a = runtime(value);
    const Tensor3 input = withUpper(1.0f, 1.0f, 1.0f, a, 0.0f, 0.0f);

    // The rotation followed step by step in single precision.
    const float one = runtime(1.0f);
    const float t = one;
    const float c = one / std::sqrt(t * t + one);
    const float s = t * c;
    const float tau = s / (one + c);
    const float h = t * a;
    const float d1 = one - h;  // b(1) + z(1) with z(1) = 0 - h
    const float d2 = one + h;
    const float vDiagonal = one - s * (0.0f + one * tau);   // e' for (e, f) = (1, 0)
    const float vUpper = 0.0f + s * (one - 0.0f * tau);     // f' for (e, f) = (1, 0)
    const float vLower = 0.0f - s * (one + 0.0f * tau);     // e' for (e, f) = (0, 1)
    const float vDiagonal2 = one + s * (0.0f - one * tau);  // f' for (e, f) = (0, 1)

    const ChildRun run = solveInChild(input);
    ASSERT_TRUE(run.exitedNormally);
    EXPECT_EQ(run.pauseMessages, 0);
    const Solved& r = run.results[0];
    EXPECT_EQ(bits(r.d(1)), bits(d1));
    EXPECT_EQ(bits(r.d(2)), bits(d2));
    EXPECT_EQ(bits(r.d(3)), bits(1.0f));
    const float expectedV[3][3] = {
        {vDiagonal, vUpper, 0.0f},
        {vLower, vDiagonal2, 0.0f},
        {0.0f, 0.0f, 1.0f},
    };
    for (int i = 1; i <= 3; ++i) {
      for (int j = 1; j <= 3; ++j) {
        EXPECT_EQ(bits(r.v(i, j)), bits(expectedV[i - 1][j - 1])) << "V(" << i << "," << j << ")";
      }
    }
    // Close to the exact rotation by 45 degrees.
    EXPECT_NEAR(r.v(1, 1), 0.70710678, 1e-7);
    EXPECT_NEAR(r.v(2, 1), -0.70710678, 1e-7);
    EXPECT_EQ(bits(r.a(1, 2)), 0u);
    EXPECT_EQ(bits(r.a(1, 3)), 0u);
    EXPECT_EQ(bits(r.a(2, 3)), 0u);
    expectOnlyUpperChanged(input, r.a);
  }
}

TEST(JacobiTest, NaNAboveTheDiagonalRunsEverySweepAndPausesOnce) {
  const float nan = fromBits(0x7FC12345u);  // a payload a rotation would not keep

  {
    SCOPED_TRACE("NaN alone above the diagonal");
    const Tensor3 input = withUpper(1.0f, 2.0f, 3.0f, nan, 0.0f, 0.0f);
    const ChildRun run = solveInChild(input);
    ASSERT_TRUE(run.exitedNormally);
    EXPECT_EQ(run.pauseMessages, 1);
    EXPECT_EQ(run.console, std::string(kPauseText) + "\n");
    const Solved& r = run.results[0];
    // Never rotated, never set to zero, never written.
    EXPECT_EQ(bits(r.a(1, 2)), 0x7FC12345u);
    EXPECT_EQ(bits(r.a(1, 3)), 0u);
    EXPECT_EQ(bits(r.a(2, 3)), 0u);
    for (int k = 1; k <= 3; ++k)
      EXPECT_EQ(r.d(k), static_cast<float>(k));
    for (int i = 1; i <= 3; ++i) {
      for (int j = 1; j <= 3; ++j)
        EXPECT_EQ(r.v(i, j), i == j ? 1.0f : 0.0f);
    }
    expectOnlyUpperChanged(input, r.a);
  }
  {
    // The NaN makes the threshold of sweeps 1 to 3 NaN, so nothing turns
    // there; sweep 4 rotates the finite element, and that rotation carries
    // the NaN into the third element.
    SCOPED_TRACE("NaN beside a finite element");
    const Tensor3 input = withUpper(1.0f, 2.0f, 3.0f, 0.5f, 0.0f, nan);
    const ChildRun run = solveInChild(input);
    ASSERT_TRUE(run.exitedNormally);
    EXPECT_EQ(run.pauseMessages, 1);
    const Solved& r = run.results[0];
    EXPECT_EQ(bits(r.a(1, 2)), 0u);
    EXPECT_TRUE(std::isnan(r.a(1, 3)));
    EXPECT_TRUE(std::isnan(r.a(2, 3)));
    // The (1,2) block [[1, 0.5], [0.5, 2]] was solved; row and column 3 kept.
    const double root = std::sqrt(0.5);
    EXPECT_NEAR(r.d(1), 1.5 - root, 1e-6);
    EXPECT_NEAR(r.d(2), 1.5 + root, 1e-6);
    EXPECT_EQ(r.d(3), 3.0f);
    EXPECT_EQ(r.v(3, 1), 0.0f);
    EXPECT_EQ(r.v(3, 2), 0.0f);
    EXPECT_EQ(r.v(1, 3), 0.0f);
    EXPECT_EQ(r.v(2, 3), 0.0f);
    EXPECT_EQ(r.v(3, 3), 1.0f);
    expectOnlyUpperChanged(input, r.a);
  }
}

TEST(JacobiTest, InfiniteEntriesConvergeWithoutPause) {
  const float inf = std::numeric_limits<float>::infinity();
  {
    // The threshold of sweeps 1 to 3 is infinite too; sweep 4 turns the pair
    // by 45 degrees (theta = 1/inf = 0) and sweep 5 finds nothing left.
    SCOPED_TRACE("infinite element above the diagonal");
    const Tensor3 input = withUpper(1.0f, 2.0f, 3.0f, inf, 0.0f, 0.0f);
    const ChildRun run = solveInChild(input);
    ASSERT_TRUE(run.exitedNormally);
    EXPECT_EQ(run.pauseMessages, 0);
    const Solved& r = run.results[0];
    EXPECT_EQ(r.d(1), -inf);
    EXPECT_EQ(r.d(2), inf);
    EXPECT_EQ(r.d(3), 3.0f);
    EXPECT_NEAR(r.v(1, 1), 0.70710678, 1e-7);
    EXPECT_NEAR(r.v(2, 1), -0.70710678, 1e-7);
    EXPECT_NEAR(r.v(1, 2), 0.70710678, 1e-7);
    EXPECT_EQ(bits(r.a(1, 2)), 0u);
    expectOnlyUpperChanged(input, r.a);
  }
  {
    // h is infinite, so t = A(1,2)/h = -0: the element is cleared, nothing turns.
    SCOPED_TRACE("infinite diagonal entry");
    const Tensor3 input = withUpper(inf, 1.0f, 2.0f, 0.5f, 0.0f, 0.0f);
    const ChildRun run = solveInChild(input);
    ASSERT_TRUE(run.exitedNormally);
    EXPECT_EQ(run.pauseMessages, 0);
    const Solved& r = run.results[0];
    EXPECT_EQ(r.d(1), inf);
    EXPECT_EQ(r.d(2), 1.0f);
    EXPECT_EQ(r.d(3), 2.0f);
    for (int i = 1; i <= 3; ++i) {
      for (int j = 1; j <= 3; ++j)
        EXPECT_EQ(r.v(i, j), i == j ? 1.0f : 0.0f);
    }
    EXPECT_EQ(bits(r.a(1, 2)), 0u);
  }
}

// Finite entries whose sum overflows: the threshold of sweeps 1 to 3 is
// infinite, so sweep 4 makes the first rotations. Finite matrices converge by
// sweep 7 at the latest; past that, only a NaN keeps the solver going, and
// then it runs all 50 sweeps.
TEST(JacobiTest, EntriesNearTheLargestFloat) {
  const struct {
    const char* name;
    float a11, a22, a33, a12, a13, a23;
    int pauses;
    bool nanLeft;  // a NaN left above the diagonal
  } cases[] = {
      // The rotations overflow the diagonal to infinities, yet all clear.
      {"diagonal overflows", 1.0f, 2.0f, 3.0f, 0.0f, 3.0e38f, -3.0e38f, 0, false},
      // Infinity minus infinity in a later rotation makes the elements NaN.
      {"elements turn NaN", 0.0f, 0.0f, 0.0f, 3.0e38f, 3.0e38f, 3.0e38f, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Tensor3 input = withUpper(runtime(c.a11), runtime(c.a22), runtime(c.a33), runtime(c.a12),
                                    runtime(c.a13), runtime(c.a23));
    const ChildRun run = solveInChild(input);
    ASSERT_TRUE(run.exitedNormally);
    EXPECT_EQ(run.pauseMessages, c.pauses);
    const Solved& r = run.results[0];
    EXPECT_EQ(bits(r.a(1, 2)), 0u);
    if (c.nanLeft) {
      EXPECT_TRUE(std::isnan(r.a(1, 3)));
      EXPECT_TRUE(std::isnan(r.a(2, 3)));
    } else {
      EXPECT_EQ(bits(r.a(1, 3)) | bits(r.a(2, 3)), 0u);
      EXPECT_EQ(r.d(1), -std::numeric_limits<float>::infinity());
      EXPECT_EQ(r.d(3), std::numeric_limits<float>::infinity());
    }
    expectOnlyUpperChanged(input, r.a);
  }
}

// Entries below the diagonal are neither read nor written: garbage there
// gives the same results, bit for bit, as the mirror of the upper triangle.
TEST(JacobiTest, EntriesBelowTheDiagonalAreNeitherReadNorWritten) {
  Tensor3 mirrored = withUpper(4.0f, -2.0f, 1.5f, 1.25f, -0.75f, 3.0f);
  mirrored(2, 1) = mirrored(1, 2);
  mirrored(3, 1) = mirrored(1, 3);
  mirrored(3, 2) = mirrored(2, 3);
  Tensor3 garbage = mirrored;
  garbage(2, 1) = std::numeric_limits<float>::quiet_NaN();
  garbage(3, 1) = std::numeric_limits<float>::infinity();
  garbage(3, 2) = -3.0e38f;

  const Tensor3 inputs[2] = {mirrored, garbage};
  const ChildRun run = solveInChild(inputs, 2);
  ASSERT_TRUE(run.exitedNormally);
  EXPECT_EQ(run.pauseMessages, 0);
  const Solved& m = run.results[0];
  const Solved& g = run.results[1];
  EXPECT_EQ(std::memcmp(&m.d, &g.d, sizeof m.d), 0);
  EXPECT_EQ(std::memcmp(&m.v, &g.v, sizeof m.v), 0);
  expectOnlyUpperChanged(mirrored, m.a);
  expectOnlyUpperChanged(garbage, g.a);
}

// A call that ran out of sweeps leaves nothing behind for the next call.
TEST(JacobiTest, NoStateCarriesOverBetweenCalls) {
  const Tensor3 plain = withUpper(2.0f, -1.0f, 0.5f, 0.75f, -1.5f, 0.25f);
  const Tensor3 unconverged = withUpper(7.0f, 8.0f, 9.0f, 0.5f, std::nanf(""), 2.0f);
  const Tensor3 inputs[3] = {plain, unconverged, plain};
  const ChildRun run = solveInChild(inputs, 3);
  ASSERT_TRUE(run.exitedNormally);
  EXPECT_EQ(run.pauseMessages, 1);
  EXPECT_EQ(std::memcmp(&run.results[0], &run.results[2], sizeof(Solved)), 0);
}

// Solved to the last bit, with the sweeps each needs; every branch of a
// rotation has its row. Close diagonal values keep the elements alive into
// sweeps 4 to 6, where the threshold has stopped and the negligible-element
// rule has started, so the bits change if either rule moves by one sweep,
// earlier or later, or if the threshold goes; they change too if
// tau = s / (1 + c) is formed as (1 - c) / s, t / (1 + c) * c,
// s * (1 / (1 + c)) or t / (1 / c + 1). An element negligible against its
// diagonal difference takes the small-angle form t = A(p,q) / h, whose last
// bit the theta form misses. A NaN runs the sweeps to their limit, and the
// hardest finite matrix a search of random matrices found makes 6 sweeps
// (of elements near 1E27, against diagonal values near 1E-4 and 1E18).
TEST(JacobiTest, ResultsToTheLastBit) {
  const struct {
    const char* name;
    float a11, a22, a33, a12, a13, a23;
    int sweeps;  // made before the elements were found zero; 50 without convergence
    std::uint32_t d[3];
    std::uint32_t v[3][3];
  } cases[] = {
      {"close diagonal values, small elements",
       95.96f,
       96.02f,
       95.99f,
       0.08f,
       0.09f,
       0.07f,
       5,
       {0x42BFC2E3u, 0x42C04D5Fu, 0x42BFE061u},
       {{0x3F508D4Au, 0x3F07E630u, 0x3E6F1D9Bu},
        {0xBE459252u, 0x3F20B723u, 0xBF410BE1u},
        {0xBF0C023Bu, 0x3F11BB8Au, 0x3F1D25F5u}}},
      {"spread diagonal values, large elements",
       -2.55f,
       7.72f,
       -9.88f,
       7.18f,
       0.18f,
       3.06f,
       5,
       {0xC0BCAD81u, 0x413C6D1Fu, 0xC1297288u},
       {{0x3F6028FDu, 0x3EE4261Du, 0x3E3ECC93u},
        {0xBECD7CA2u, 0x3F62CAAFu, 0xBE6E2B69u},
        {0xBE89945Du, 0x3E03F8C3u, 0x3F745E0Eu}}},
      {"threshold through sweep 3",
       8.78f,
       7.7f,
       -4.07f,
       8.62f,
       1.66f,
       -4.57f,
       5,
       {0x41887D2Bu, 0x40213377u, 0xC0E56FAFu},
       {{0x3F3565EAu, 0xBF1FFA94u, 0xBEA7C792u},
        {0x3F32F9FBu, 0x3F0F1333u, 0x3EE452EEu},
        {0xBDC3A7C0u, 0xBF0B8B11u, 0x3F5539FDu}}},
      {"negligible elements cleared in sweep 5",
       -85.05f,
       -84.95f,
       -84.96f,
       0.03f,
       -0.06f,
       -0.06f,
       5,
       {0xC2AA28F6u, 0xC2A9BE8Eu, 0xC2AA0401u},
       {{0x3F64F976u, 0x3EAD6E0Au, 0xBE957ED0u},
        {0xB6224970u, 0x3F272522u, 0x3F41E745u},
        {0x3EE4F80Cu, 0xBF2D6EE2u, 0x3F158002u}}},
      {"small-angle form of t",
       -0x1.dd999ap+5f,  // -59.7
       0x1.8cccdp+3f,    // 12.4 and 2 units in the last place
       5.0f,
       0x1.5798eep-27f,  // 1E-8
       0.0f,
       0.0f,
       1,
       {0xC26ECCCDu, 0x41466668u, 0x40A00000u},
       {{0x3F800000u, 0x2F187F86u, 0x00000000u},
        {0xAF187F86u, 0x3F800000u, 0x00000000u},
        {0x00000000u, 0x00000000u, 0x3F800000u}}},
      {"a NaN runs every sweep",
       1.0f,
       2.0f,
       3.0f,
       0.5f,
       0.0f,
       std::numeric_limits<float>::quiet_NaN(),
       50,
       {0x3F4AFB0Du, 0x400D413Du, 0x40400000u},
       {{0x3F6C835Fu, 0x3EC3EF14u, 0x00000000u},
        {0xBEC3EF14u, 0x3F6C835Fu, 0x00000000u},
        {0x00000000u, 0x00000000u, 0x3F800000u}}},
      // Elements near their thresholds: the results change when the factor
      // of the threshold (0.2) or of the negligible-element tests (100) does.
      {"threshold factor 0.2, not 0.15 or 0.25",
       -0x1.47ae14p-6f,  // -0.02
       0x1.ca3d7p+2f,    // 7.16
       0x1.e51eb8p+1f,   // 3.79
       -0x1.d70a3ep+0f,  // -1.84
       -0x1.451eb8p+1f,  // -2.54
       9.0f,
       5,
       {0xBEE3B362u, 0x4173CD44u, 0xC0773983u},
       {{0x3F743F77u, 0xBE485FD8u, 0x3E683157u},
        {0x3E96D8A8u, 0x3F3FD728u, 0xBF17CDF0u},
        {0xBD5CB8FBu, 0x3F21F016u, 0x3F45CADAu}}},
      {"negligible factor 100, not 10",
       0x1.97851ep+5f,  // 50.94
       0x1.88e148p+5f,  // 49.11
       0x1.9147aep+5f,  // 50.16
       2.25f,
       -0x1.728f5cp+2f,  // -5.79
       0x1.98f5c2p+2f,   // 6.39
       5,
       {0x42515A08u, 0x4220C7C2u, 0x4266B53Fu},
       {{0x3F38D962u, 0xBEF379CCu, 0xBF00A246u},
        {0x3F2F879Fu, 0x3F16AF75u, 0x3EDB43A9u},
        {0x3DBCA6E7u, 0xBF275C7Du, 0x3F4046B1u}}},
      {"negligible factor 100, not 1000",
       0x1.93999ap+5f,   // 50.45
       0x1.9628f6p+5f,   // 50.77
       0x1.9651ecp+5f,   // 50.79
       -0x1.0e147ap+2f,  // -4.22
       -0x1.bb851ep+2f,  // -6.93
       0x1.170a3ep+2f,   // 4.36
       5,
       {0x422EC049u, 0x427472C1u, 0x423CD734u},
       {{0x3F36C99Au, 0xBF1A12E2u, 0xBEB72680u},
        {0xBBB607D6u, 0x3F018BD4u, 0xBF5CCC49u},
        {0x3F333A64u, 0x3F1E2958u, 0x3EB748A2u}}},
      {"the hardest matrix found",
       -0x1.9f080cp-11f,
       0x1.ff1cd4p-13f,
       -0x1.2f5ccp+62f,
       -0x1.7103b8p-57f,
       0x1.bb18p+85f,
       -0x1.06cf78p+90f,
       6,
       {0x5FDD0D19u, 0x6C839665u, 0xEC839665u},
       {{0x3F7FA53Bu, 0xBD1862E2u, 0xBD1862ECu},
        {0x3D5781C3u, 0x3F34C4C4u, 0x3F34C4C4u},
        {0x32C2EAE4u, 0xBF3504F4u, 0x3F3504F4u}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Tensor3 input = withUpper(runtime(c.a11), runtime(c.a22), runtime(c.a33), runtime(c.a12),
                                    runtime(c.a13), runtime(c.a23));
    const bool converged = c.sweeps < 50;
    Tensor3 a = input;
    Vector3 d;
    Tensor3 v;
    int sweeps = -1;
    EXPECT_EQ(numeric::jacobiSweeps(a, d, v, &sweeps), converged);
    EXPECT_EQ(sweeps, c.sweeps);

    // The solver's entry, which pauses when the sweeps did not converge.
    const ChildRun run = solveInChild(input);
    ASSERT_TRUE(run.exitedNormally);
    EXPECT_EQ(run.pauseMessages, converged ? 0 : 1);
    const Solved& r = run.results[0];
    for (int k = 1; k <= 3; ++k) {
      EXPECT_EQ(bits(r.d(k)), c.d[k - 1]) << "d(" << k << ")";
      EXPECT_EQ(bits(d(k)), c.d[k - 1]) << "d(" << k << ") without the pause";
    }
    for (int i = 1; i <= 3; ++i) {
      for (int j = 1; j <= 3; ++j) {
        EXPECT_EQ(bits(r.v(i, j)), c.v[i - 1][j - 1]) << "V(" << i << "," << j << ")";
        EXPECT_EQ(bits(v(i, j)), c.v[i - 1][j - 1])
            << "V(" << i << "," << j << ") without the pause";
      }
    }
    if (converged) {
      EXPECT_EQ(bits(r.a(1, 2)) | bits(r.a(1, 3)) | bits(r.a(2, 3)), 0u);
    }
    expectOnlyUpperChanged(input, r.a);
  }
}

// Uniform in [-1, 1) from the engine's output alone, so the same on every
// standard library.
float uniform(std::mt19937& engine) {
  return static_cast<float>(static_cast<std::int32_t>(engine() >> 8) - (1 << 23)) * 0x1p-23f;
}

// Properties over seeded random symmetric matrices. They catch a wrong
// formula, not a wrong last digit.
TEST(JacobiPropertyTest, RandomSymmetricMatricesAreDiagonalised) {
  std::mt19937 engine(20240813u);
  constexpr int kMatrices = 4000;
  double worstOff = 0.0;
  double worstDiagonal = 0.0;
  double worstOrthonormal = 0.0;
  double worstTrace = 0.0;
  for (int n = 0; n < kMatrices; ++n) {
    const int shape = n % 5;
    const float scale = std::ldexp(1.0f, static_cast<int>(engine() % 101) - 50);
    Tensor3 a = sentinelMatrix();
    for (int j = 1; j <= 3; ++j) {
      for (int i = 1; i <= j; ++i) {
        float x = uniform(engine) * scale;
        if (shape == 1 && i == j)
          x = scale;  // equal diagonal: rotations by 45 degrees
        if (shape == 2 && i != j)
          x *= std::ldexp(1.0f, -static_cast<int>(engine() % 30));
        if (shape == 3 && i != j && engine() % 2 == 0)
          x = 0.0f;
        if (shape == 4)
          x *= std::ldexp(1.0f, -static_cast<int>(engine() % 20));
        a(i, j) = x;
      }
    }
    const Tensor3 input = a;
    Vector3 d;
    Tensor3 v;
    const bool converged = jacobiSweeps(a, d, v);

    SCOPED_TRACE(n);
    ASSERT_TRUE(converged);
    ASSERT_EQ(bits(a(1, 2)) | bits(a(1, 3)) | bits(a(2, 3)), 0u) << "not converged";
    expectOnlyUpperChanged(input, a);

    double m[3][3];
    double vd[3][3];
    double dd[3];
    double norm = 0.0;
    for (int i = 0; i < 3; ++i) {
      dd[i] = static_cast<double>(d(i + 1));
      for (int j = 0; j < 3; ++j) {
        m[i][j] = static_cast<double>(i <= j ? input(i + 1, j + 1) : input(j + 1, i + 1));
        vd[i][j] = static_cast<double>(v(i + 1, j + 1));
        norm += m[i][j] * m[i][j];
      }
    }
    norm = std::sqrt(norm);
    const double epsilon = static_cast<double>(FLT_EPSILON);
    const double unit = epsilon * norm;
    for (int k = 0; k < 3; ++k) {
      for (int l = 0; l < 3; ++l) {
        double vtav = 0.0;
        double vtv = 0.0;
        for (int i = 0; i < 3; ++i) {
          vtv += vd[i][k] * vd[i][l];
          for (int j = 0; j < 3; ++j)
            vtav += vd[i][k] * m[i][j] * vd[j][l];
        }
        if (k == l) {
          worstDiagonal = std::max(worstDiagonal, std::fabs(vtav - dd[k]) / unit);
          worstOrthonormal = std::max(worstOrthonormal, std::fabs(vtv - 1.0) / epsilon);
        } else {
          worstOff = std::max(worstOff, std::fabs(vtav) / unit);
          worstOrthonormal = std::max(worstOrthonormal, std::fabs(vtv) / epsilon);
        }
      }
    }
    const double trace = m[0][0] + m[1][1] + m[2][2];
    const double sum = dd[0] + dd[1] + dd[2];
    worstTrace = std::max(worstTrace, std::fabs(sum - trace) / unit);
  }
  // In units of single-precision rounding of the matrix's norm (of 1 for V).
  EXPECT_LE(worstOff, 8.0);
  EXPECT_LE(worstDiagonal, 8.0);
  EXPECT_LE(worstOrthonormal, 8.0);
  EXPECT_LE(worstTrace, 8.0);
  std::printf("worst, in units of rounding: off %.3f diagonal %.3f orthonormal %.3f trace %.3f\n",
              worstOff, worstDiagonal, worstOrthonormal, worstTrace);
}

}  // namespace
