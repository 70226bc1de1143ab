#include "textio/writers/decimal_output.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include "writer_test_support.h"

namespace {

using textio::RealClass;
using writer_test::value;

struct DecomposeCase {
  const char* value;
  RealClass kind;
  bool negative;
  std::uint64_t magnitudeBits;  // of the exact double
};

// Under the program's mode a subnormal compares equal to zero and widens to
// zero; its class, sign and value must come from the bits.
TEST(WriterTest, DecomposeTakesClassSignAndValueFromTheBits) {
  const DecomposeCase cases[] = {
      {"0x00000001", RealClass::Finite, false, 0x36A0000000000000},  // 2^-149
      {"0x807FFFFF", RealClass::Finite, true, 0x380FFFFFC0000000},   // -(2^-126 - 2^-149)
      {"0x00400000", RealClass::Finite, false, 0x3800000000000000},  // 2^-127
      {"0x00800000", RealClass::Finite, false, 0x3810000000000000},  // smallest normal
      {"1.0", RealClass::Finite, false, 0x3FF0000000000000},
      {"-0.5", RealClass::Finite, true, 0x3FE0000000000000},
      {"0x7F7FFFFF", RealClass::Finite, false, 0x47EFFFFFE0000000},  // largest
      {"0x00000000", RealClass::Zero, false, 0},
      {"0x80000000", RealClass::Zero, true, 0},
      {"0x7F800000", RealClass::Infinite, false, 0},
      {"0xFF800000", RealClass::Infinite, true, 0},
      {"0x7FC00000", RealClass::NaN, false, 0},
      {"0xFF800001", RealClass::NaN, true, 0},
  };
  for (const DecomposeCase& c : cases) {
    const textio::RealParts parts = textio::decompose(value(c.value));
    EXPECT_EQ(parts.kind, c.kind) << c.value;
    EXPECT_EQ(parts.negative, c.negative) << c.value;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(parts.magnitude), c.magnitudeBits) << c.value;
    // The exact value, also as significand and power of two.
    const double exact = std::ldexp(static_cast<double>(parts.significand), parts.exponent);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(exact), c.magnitudeBits) << c.value;
  }
}

std::string fixed(const textio::RealParts& parts, int decimals) {
  char out[textio::kMaxDigitChars];
  return {out, static_cast<std::size_t>(textio::fixedDigits(parts, decimals, out))};
}

// The digits are those of the exact binary value, rounded once; halfway goes
// to the even digit.
TEST(WriterTest, FixedDigitsRoundTheExactValueTiesToEven) {
  const struct {
    const char* value;
    int decimals;
    const char* digits;
  } cases[] = {
      {"0.03125", 4, "0.0312"},
      {"0.09375", 4, "0.0938"},
      {"0.0078125", 6, "0.007812"},
      {"0.00390625", 7, "0.0039062"},
      {"0.0078125", 4, "0.0078"},
      {"123456.25", 1, "123456.2"},
      {"1234567.5", 0, "1234568"},
      {"2345678.5", 0, "2345678"},
      {"0.1", 8, "0.10000000"},
      {"0.1", 9, "0.100000001"},  // stored 0.100000001490116...
      {"0x00000001", 8, "0.00000000"},
      {"9.99999", 4, "10.0000"},
      {"0", 4, "0.0000"},
      {"0x7F7FFFFF", 0, "340282346638528859811704183484516925440"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fixed(textio::decompose(value(c.value)), c.decimals), c.digits)
        << c.value << " to " << c.decimals;
  }
}

TEST(WriterTest, SignificantDigitsGiveDigitsAndExponent) {
  const struct {
    const char* value;
    int count;
    const char* digits;  // d1.d2d3...
    int exponent;        // of d1.d2d3...
  } cases[] = {
      {"0.000244140625", 8, "2.4414062", -4},  // a tie, to even
      {"1.0E-6", 8, "1.0000000", -6},          // stored 9.99999997E-7: carries
      {"0.99999994", 8, "9.9999994", -1},
      {"0x00000001", 8, "1.4012985", -45},
      {"0x7F7FFFFF", 8, "3.4028235", 38},
      {"0.96", 1, "1", 0},  // carry with a single digit
      {"123.456", 3, "1.23", 2},
      {"0", 8, "0.0000000", 0},
  };
  for (const auto& c : cases) {
    char out[textio::kMaxDigitChars] = {};
    int exponent = 99;
    const int n =
        textio::significantDigits(textio::decompose(value(c.value)), c.count, out, &exponent);
    EXPECT_EQ(std::string(out, static_cast<std::size_t>(n)), c.digits) << c.value;
    EXPECT_EQ(exponent, c.exponent) << c.value;
  }
}

// The sign goes by the exponent alone, zero taking "+", and a one-digit
// exponent keeps its leading zero; the extremes of both exponent forms.
TEST(ExponentTail, SignAndTwoDigits) {
  const struct {
    int exponent;
    const char* tail;
  } cases[] = {{0, "E+00"},   {1, "E+01"},  {-1, "E-01"},  {9, "E+09"},   {10, "E+10"},
               {-10, "E-10"}, {39, "E+39"}, {-44, "E-44"}, {-45, "E-45"}, {38, "E+38"}};
  for (const auto& c : cases) {
    char out[8] = "xxxxxxx";
    EXPECT_EQ(textio::exponentTail(c.exponent, out), 4) << c.exponent;
    EXPECT_EQ(std::string(out, 5), std::string(c.tail) + "x") << c.exponent;
  }
}

}  // namespace
