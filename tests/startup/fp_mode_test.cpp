#include "startup/fp_mode.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

#include "support/float_values.h"

namespace {

// Values come through volatile so that nothing is folded at compile time.
using test_values::bits;
using test_values::runtime;

TEST(FloatingPointMode, SubnormalResultIsFlushedToZero) {
  startup::setFloatingPointMode();
  float tiny = runtime(1.0e-20f);
  float product = tiny * runtime(1.0e-20f);  // 1e-40 is subnormal
  EXPECT_EQ(std::bit_cast<std::uint32_t>(product), 0u);
}

TEST(FloatingPointMode, SubnormalOperandCountsAsZero) {
  startup::setFloatingPointMode();
  float subnormal = runtime(std::bit_cast<float>(std::uint32_t{0x00000001}));
  EXPECT_EQ(std::bit_cast<std::uint32_t>(subnormal * runtime(1.0e30f)), 0u);
  EXPECT_TRUE(subnormal == runtime(0.0f));
  EXPECT_EQ(runtime(1.0f) + subnormal, 1.0f);
}

TEST(FloatingPointMode, RoundsToNearest) {
  startup::setFloatingPointMode();
  // 1 + 2^-24 is a tie between 1 and the next float: to nearest, it goes to 1.
  EXPECT_EQ(runtime(1.0f) + runtime(0x1p-24f), 1.0f);
  EXPECT_EQ(runtime(1.0f) + runtime(0x1.8p-24f), 1.0f + 0x1p-23f);
}

constexpr float kSmallestNormal = 0x1p-126f;
constexpr float kSmallestSubnormal = 0x1p-149f;

// Operations on run-time operands next to their results in the default IEEE
// mode, which is how the compiler folds the same expression, and with the
// program's mode.
struct Operation {
  const char* what;
  float (*run)();
  std::uint32_t ieee;
  std::uint32_t flushed;
};

const Operation kOperations[] = {
    {"product below the normal range", [] { return runtime(1.0e-20f) * runtime(1.0e-20f); },
     bits(1.0e-20f * 1.0e-20f), 0x00000000u},
    {"negative product below the normal range",
     [] { return runtime(-1.0e-20f) * runtime(1.0e-20f); }, bits(-1.0e-20f * 1.0e-20f),
     0x80000000u},
    {"quotient below the normal range", [] { return runtime(kSmallestNormal) / runtime(4.0f); },
     bits(kSmallestNormal / 4.0f), 0x00000000u},
    {"difference of normals below the normal range",
     [] { return runtime(1.5f * kSmallestNormal) - runtime(kSmallestNormal); },
     bits(1.5f * kSmallestNormal - kSmallestNormal), 0x00000000u},
    {"subnormal operand times a large value",
     [] { return runtime(kSmallestSubnormal) * runtime(1.0e30f); },
     bits(kSmallestSubnormal * 1.0e30f), 0x00000000u},
    {"negative subnormal operand times one",
     [] { return runtime(-kSmallestSubnormal) * runtime(1.0f); }, bits(-kSmallestSubnormal),
     0x80000000u},
    {"sum of two subnormal operands",
     [] { return runtime(kSmallestSubnormal) + runtime(kSmallestSubnormal); },
     bits(2.0f * kSmallestSubnormal), 0x00000000u},
    {"the smallest normal is kept", [] { return runtime(kSmallestNormal) * runtime(1.0f); },
     bits(kSmallestNormal), bits(kSmallestNormal)},
};

// The floating-point environment of the test process, put back at the end.
class SavedEnvironment {
 public:
  SavedEnvironment() { std::fegetenv(&saved_); }
  ~SavedEnvironment() { std::fesetenv(&saved_); }
  SavedEnvironment(const SavedEnvironment&) = delete;
  SavedEnvironment& operator=(const SavedEnvironment&) = delete;

 private:
  std::fenv_t saved_;
};

TEST(FloatingPointMode, FlushesEverySubnormalResultAndOperand) {
  startup::setFloatingPointMode();
  for (const Operation& op : kOperations) {
    SCOPED_TRACE(op.what);
    EXPECT_EQ(bits(op.run()), op.flushed);
  }
}

// Without the mode the same operations keep their subnormals: the
// operations are done at run time, so the flushing seen above is the mode's.
TEST(FloatingPointMode, DefaultModeKeepsSubnormals) {
  SavedEnvironment saved;
  ASSERT_EQ(std::fesetenv(FE_DFL_ENV), 0);
  for (const Operation& op : kOperations) {
    SCOPED_TRACE(op.what);
    EXPECT_EQ(bits(op.run()), op.ieee);
  }
}

TEST(FloatingPointMode, RoundsToNearestWhateverRoundingWasSet) {
  SavedEnvironment saved;
  const struct {
    const char* what;
    int rounding;
  } before[] = {
      {"upward", FE_UPWARD},
      {"downward", FE_DOWNWARD},
      {"toward zero", FE_TOWARDZERO},
      {"to nearest", FE_TONEAREST},
  };
  for (const auto& b : before) {
    SCOPED_TRACE(b.what);
    ASSERT_EQ(std::fesetround(b.rounding), 0);
    startup::setFloatingPointMode();
    // Ties go to the even neighbour; above a tie, away from zero.
    EXPECT_EQ(runtime(1.0f) + runtime(0x1p-24f), 1.0f);
    EXPECT_EQ(runtime(-1.0f) - runtime(0x1p-24f), -1.0f);
    EXPECT_EQ(runtime(1.0f) + runtime(0x1.8p-24f), 1.0f + 0x1p-23f);
    EXPECT_EQ(runtime(-1.0f) - runtime(0x1.8p-24f), -1.0f - 0x1p-23f);
  }
}

// A process may start with traps enabled (its parent's, a debugger's): the
// mode masks every exception, so that 1/0 gives infinity, not SIGFPE.
// False where the processor has no traps to enable.
bool enableEveryTrap() {
#if defined(__x86_64__) || defined(__i386__)
  _mm_setcsr(_mm_getcsr() & ~0x1F80u);
  return true;
#elif defined(__GLIBC__)
  return feenableexcept(FE_ALL_EXCEPT) != -1;
#else
  return false;
#endif
}

TEST(FloatingPointModeDeathTest, MasksTrapsEnabledBefore) {
  EXPECT_EXIT(
      {
        if (!enableEveryTrap())
          std::_Exit(0);
        startup::setFloatingPointMode();
        const bool masked = std::isinf(runtime(1.0f) / runtime(0.0f)) &&
                            std::isnan(runtime(0.0f) / runtime(0.0f)) &&
                            std::isinf(runtime(3.0e38f) * runtime(10.0f)) &&
                            runtime(1.0e-30f) * runtime(1.0e-30f) == 0.0f &&
                            runtime(1.0f) / runtime(3.0f) > 0.0f &&
                            runtime(kSmallestSubnormal) * runtime(2.0f) == 0.0f;
        std::_Exit(masked ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
