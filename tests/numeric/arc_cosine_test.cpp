#include "numeric/arc_cosine.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "support/float_values.h"

namespace {

using test_values::bits;
using test_values::runtime;

float fromBits(std::uint32_t b) {
  return runtime(test_values::fromBits(b));
}

constexpr std::uint32_t kPi = 0x40490FDB;      // the float nearest to pi
constexpr std::uint32_t kHalfPi = 0x3FC90FDB;  // ... to pi/2
constexpr std::uint32_t kQuietNaN = 0x7FC00000;

struct ExactCase {
  const char* what;
  std::uint32_t x;
  std::uint32_t result;
};

// The points handled apart from the polynomial, by bit pattern: the sign of
// a zero result, and which NaN, are part of the contract.
constexpr ExactCase kExactCases[] = {
    {"one", 0x3F800000, 0x00000000},
    {"minus one", 0xBF800000, kPi},
    {"zero", 0x00000000, kHalfPi},
    {"minus zero", 0x80000000, kHalfPi},
    {"smallest subnormal", 0x00000001, kHalfPi},
    {"largest subnormal", 0x007FFFFF, kHalfPi},
    {"negative subnormal", 0x80000001, kHalfPi},
    {"largest negative subnormal", 0x807FFFFF, kHalfPi},
    {"just above one", 0x3F800001, kQuietNaN},
    {"just below minus one", 0xBF800001, kQuietNaN},
    {"two", 0x40000000, kQuietNaN},
    {"largest float", 0x7F7FFFFF, kQuietNaN},
    {"infinity", 0x7F800000, kQuietNaN},
    {"minus infinity", 0xFF800000, kQuietNaN},
    {"quiet NaN", 0x7FC00000, 0x7FC00000},
    {"negative NaN with payload", 0xFFC01234, 0xFFC01234},
    {"signalling NaN, made quiet", 0x7F800001, 0x7FC00001},
};

// The processor's default floating-point mode for the scope's life; the
// tests' main has set the program's, which comes back at the end.
class DefaultMode {
 public:
  DefaultMode() {
    std::fegetenv(&saved_);
    std::fesetenv(FE_DFL_ENV);
  }
  ~DefaultMode() { std::fesetenv(&saved_); }
  DefaultMode(const DefaultMode&) = delete;
  DefaultMode& operator=(const DefaultMode&) = delete;

 private:
  std::fenv_t saved_;
};

class ArcCosineTest : public ::testing::TestWithParam<ExactCase> {};

TEST_P(ArcCosineTest, ExactPointsWithAndWithoutTheMode) {
  const ExactCase& c = GetParam();
  EXPECT_EQ(bits(numeric::arcCosine(fromBits(c.x))), c.result) << "with the mode";
  std::uint32_t withoutMode;
  {
    const DefaultMode mode;
    withoutMode = bits(numeric::arcCosine(fromBits(c.x)));
  }
  EXPECT_EQ(withoutMode, c.result) << "without the mode";
}

INSTANTIATE_TEST_SUITE_P(Points, ArcCosineTest, ::testing::ValuesIn(kExactCases),
                         [](const auto& info) {
                           std::string name = info.param.what;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch)))
                               ch = '_';
                           return name;
                         });

// The correctly rounded value, from MPFR, for a normal float argument.
std::uint32_t reference(float x) {
  mpfr_t a;
  mpfr_t r;
  mpfr_init2(a, 24);
  mpfr_init2(r, 24);
  mpfr_set_flt(a, x, MPFR_RNDN);
  mpfr_acos(r, a, MPFR_RNDN);
  const float f = mpfr_get_flt(r, MPFR_RNDN);
  mpfr_clear(a);
  mpfr_clear(r);
  return bits(f);
}

// Each branch of the reduction and its edges, values a double evaluation
// without the square root's correction or with a short series gets wrong,
// and arguments whose arc cosine lies nearest to a midpoint between floats.
constexpr std::uint32_t kAgainstReference[] = {
    0x3F000000,  // 0.5: the change from pi/2 - asin(x) to 2 asin(s)
    0x3EFFFFFF,  // just below 0.5, the largest series argument of that branch
    0xBF000000, 0xBEFFFFFF,
    0x3F7FFFFF,  // 1 - 2^-24, the smallest positive result
    0xBF7FFFFF,  // -1 + 2^-24, the result nearest to pi
    0x3F3504F3,  // sqrt(1/2)
    0xBF3504F3,
    0xBF6AF4F0,  // -0x1.eaf4fp-1, whose angle the analysis tests
    0x3A83126F,  // 0.001
    0x33800000,  // 2^-24, where x still moves the result off pi/2
    0xB3800000,
    0x3F5DB3D7,  // 0.8660254 (30 degrees)
};

TEST(ArcCosineReference, AgreesWithMpfr) {
  const DefaultMode mode;
  for (std::uint32_t b : kAgainstReference) {
    const float x = fromBits(b);
    EXPECT_EQ(bits(numeric::arcCosine(x)), reference(x)) << std::hex << "x 0x" << b;
  }
}

TEST(ArcCosineReference, SameResultInTheProgramsMode) {
  std::uint32_t withMode[std::size(kAgainstReference)];
  for (std::size_t i = 0; i < std::size(kAgainstReference); ++i)
    withMode[i] = bits(numeric::arcCosine(fromBits(kAgainstReference[i])));
  const DefaultMode mode;
  for (std::size_t i = 0; i < std::size(kAgainstReference); ++i)
    EXPECT_EQ(withMode[i], reference(fromBits(kAgainstReference[i])))
        << std::hex << "x 0x" << kAgainstReference[i];
}

// The sum hi + lo before the rounding to float, against MPFR at 160 bits.
// Its relative error stays below 2^-55 (measured: 2^-55.9), about 2^31
// times finer than a float's half ulp: that margin, not luck, is what makes
// the rounding right. A series cut short, a square root without its
// correction or pi/2 - x rounded in double break the bound.
double relativeError(float x, mpfr_t exact, mpfr_t sum) {
  double hi = 0.0;
  double lo = 0.0;
  if (!numeric::arcCosineParts(x, hi, lo))
    return -1.0;
  mpfr_set_flt(sum, x, MPFR_RNDN);
  mpfr_acos(exact, sum, MPFR_RNDN);
  mpfr_set_d(sum, hi, MPFR_RNDN);
  mpfr_add_d(sum, sum, lo, MPFR_RNDN);
  mpfr_sub(sum, sum, exact, MPFR_RNDN);
  mpfr_div(sum, sum, exact, MPFR_RNDN);
  return std::fabs(mpfr_get_d(sum, MPFR_RNDN));
}

TEST(ArcCosineReference, UnroundedValueWithinTwoToTheMinus55) {
  mpfr_t exact;
  mpfr_t sum;
  mpfr_init2(exact, 160);
  mpfr_init2(sum, 160);
  std::vector<std::uint32_t> patterns;
  for (std::uint32_t p = 0x00800000; p < 0x3F800000; p += 65521)
    patterns.push_back(p);
  // Densely where each branch's series term is largest: both sides of 1/2.
  for (std::uint32_t p = 0x3F000000 - 4096; p < 0x3F000000 + 4096; ++p)
    patterns.push_back(p);
  double worst[3] = {0.0, 0.0, 0.0};  // |x| < 1/2, x >= 1/2, x <= -1/2
  for (std::uint32_t p : patterns) {
    for (std::uint32_t sign : {0u, 0x80000000u}) {
      const float x = fromBits(p | sign);
      const double e = relativeError(x, exact, sum);
      ASSERT_GE(e, 0.0) << std::hex << "x 0x" << (p | sign);
      const int branch = p < 0x3F000000 ? 0 : (sign == 0 ? 1 : 2);
      worst[branch] = std::max(worst[branch], e);
    }
  }
  mpfr_clear(exact);
  mpfr_clear(sum);
  for (int branch = 0; branch < 3; ++branch)
    EXPECT_LT(worst[branch], 0x1p-55) << "branch " << branch << ": 2^" << std::log2(worst[branch]);
}

}  // namespace
