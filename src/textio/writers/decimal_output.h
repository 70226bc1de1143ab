#pragma once
// Exact decimal digits of 32-bit reals, shared by both writers.
//
// The writers run with subnormals flushed to zero and read as zero, so a
// float is never converted or compared as a float here: its class, sign and
// exact value are taken from the bit pattern with integer operations, and the
// digits come from that value, significand times a power of two, in integer
// arithmetic alone, rounded once at the last digit kept, a tie going to the
// even digit. Nothing depends on the C library or the processor.

#include <cstdint>

namespace textio {

enum class RealClass { Zero, Finite, Infinite, NaN };

struct RealParts {
  RealClass kind;
  bool negative;  // the sign bit, for every class
  // |x| = significand * 2^exponent exactly, subnormals included; significand
  // below 2^24, 0 unless Finite.
  std::uint32_t significand;
  int exponent;
  double magnitude;  // |x| exactly as a double; 0.0 unless Finite
};

// Class, sign and exact magnitude of x, from its bits alone.
RealParts decompose(float x);

// Room for any result of the two digit functions below.
inline constexpr int kMaxDigitChars = 64;
// Largest `decimals` of fixedDigits and `count` of significantDigits.
inline constexpr int kMaxDecimals = 9;

// The magnitude of `parts` times 10 to the power `decimals` (0 to
// kMaxDecimals), rounded to an integer; false, with `*scaled` untouched, when
// that is 2^64 or more.
bool scaledDigits(const RealParts& parts, int decimals, std::uint64_t* scaled);

// The magnitude of `parts` rounded to `decimals` digits after the point (0 to
// kMaxDecimals): the integer part without leading zeros ("0" when it is
// zero), then "." and the decimals; no "." when `decimals` is 0. Returns the
// number of characters written.
int fixedDigits(const RealParts& parts, int decimals, char* out);

// The magnitude of `parts` rounded to `count` significant digits (1 to
// kMaxDecimals), written as d1 "." d2 d3 ... (no "." when `count` is 1), the
// first digit not zero unless the magnitude is. Returns the number of those
// characters; the exponent k of d1.d2d3... times 10 to the power k goes to
// `*exponent` (0 for zero). A rounding that carries into a new digit gives
// "1.000..." and k + 1.
int significantDigits(const RealParts& parts, int count, char* out, int* exponent);

// The exponent of both writers' exponent forms: "E", its sign ("+" for zero
// or more) and two digits, |exponent| below 100. Returns 4, the characters
// written.
int exponentTail(int exponent, char* out);

}  // namespace textio
