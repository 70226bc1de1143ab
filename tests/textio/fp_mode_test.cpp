#include "textio/fp_mode.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

namespace {

// Values come through volatile so that nothing is folded at compile time.
float runtime(float f) {
  volatile float v = f;
  return v;
}

TEST(FloatingPointMode, SubnormalResultIsFlushedToZero) {
  textio::setFloatingPointMode();
  float tiny = runtime(1.0e-20f);
  float product = tiny * runtime(1.0e-20f);  // 1e-40 is subnormal
  EXPECT_EQ(std::bit_cast<std::uint32_t>(product), 0u);
}

TEST(FloatingPointMode, SubnormalOperandCountsAsZero) {
  textio::setFloatingPointMode();
  float subnormal = runtime(std::bit_cast<float>(std::uint32_t{0x00000001}));
  EXPECT_EQ(std::bit_cast<std::uint32_t>(subnormal * runtime(1.0e30f)), 0u);
  EXPECT_TRUE(subnormal == runtime(0.0f));
  EXPECT_EQ(runtime(1.0f) + subnormal, 1.0f);
}

TEST(FloatingPointMode, RoundsToNearest) {
  textio::setFloatingPointMode();
  // 1 + 2^-24 is a tie between 1 and the next float: to nearest, it goes to 1.
  EXPECT_EQ(runtime(1.0f) + runtime(0x1p-24f), 1.0f);
  EXPECT_EQ(runtime(1.0f) + runtime(0x1.8p-24f), 1.0f + 0x1p-23f);
}

}  // namespace
