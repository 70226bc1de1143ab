#pragma once
// Exact decimal digits of 32-bit reals, shared by both writers.
//
// The writers run with subnormals flushed to zero and read as zero, so a
// float is never converted or compared as a float here: its class, sign and
// exact value are taken from the bit pattern with integer operations, and the
// digits come from the exact double of the same value, rounded once at the
// last digit kept, a tie going to the even digit.

namespace textio {

enum class RealClass { Zero, Finite, Infinite, NaN };

struct RealParts {
  RealClass kind;
  bool negative;     // the sign bit, for every class
  double magnitude;  // |x| exactly, subnormals included; 0.0 unless Finite
};

// Class, sign and exact magnitude of x, from its bits alone.
RealParts decompose(float x);

// Room for any result of the two digit functions below.
inline constexpr int kMaxDigitChars = 64;
// Largest `decimals` / `count` the two functions below accept.
inline constexpr int kMaxDecimals = 20;

// `magnitude` rounded to `decimals` digits after the point: the integer part
// without leading zeros ("0" when it is zero), then "." and the decimals; no
// "." when `decimals` is 0. Returns the number of characters written.
int fixedDigits(double magnitude, int decimals, char* out);

// `magnitude` rounded to `count` significant digits (1 to kMaxDecimals + 1),
// written as d1 "." d2 d3 ... (no "." when `count` is 1), the first digit not
// zero unless `magnitude` is. Returns the number of those characters; the
// exponent k of d1.d2d3... times 10 to the power k goes to `*exponent` (0 for
// zero). A rounding that carries into a new digit gives "1.000..." and k + 1.
// A few characters after the returned length are scratch for the caller.
int significantDigits(double magnitude, int count, char* out, int* exponent);

// The exponent of both writers' exponent forms: "E", its sign ("+" for zero
// or more) and two digits, |exponent| below 100. Returns 4, the characters
// written.
int exponentTail(int exponent, char* out);

}  // namespace textio
