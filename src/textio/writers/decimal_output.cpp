#include "textio/writers/decimal_output.h"

#include <bit>
#include <charconv>
#include <cstdint>

namespace textio {

RealParts decompose(float x) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
  const bool negative = (bits >> 31) != 0;
  const std::uint32_t biased = (bits >> 23) & 0xFFu;
  std::uint32_t fraction = bits & 0x7FFFFFu;
  if (biased == 0xFFu)
    return {fraction != 0 ? RealClass::NaN : RealClass::Infinite, negative, 0.0};
  int exponent;  // unbiased, of 1.fraction
  if (biased != 0) {
    exponent = static_cast<int>(biased) - 127;
  } else {
    if (fraction == 0)
      return {RealClass::Zero, negative, 0.0};
    // Subnormal: fraction times 2^-149. Shift its leading bit into the
    // implicit position; every such value is a normal double.
    const int shift = std::countl_zero(fraction) - 8;
    fraction = (fraction << shift) & 0x7FFFFFu;
    exponent = -126 - shift;
  }
  const std::uint64_t wide = (static_cast<std::uint64_t>(exponent + 1023) << 52) |
                             (static_cast<std::uint64_t>(fraction) << 29);
  return {RealClass::Finite, negative, std::bit_cast<double>(wide)};
}

int fixedDigits(double magnitude, int decimals, char* out) {
  const auto result =
      std::to_chars(out, out + kMaxDigitChars, magnitude, std::chars_format::fixed, decimals);
  return static_cast<int>(result.ptr - out);
}

int significantDigits(double magnitude, int count, char* out, int* exponent) {
  // to_chars writes "d.ddd" and then "e", a sign and at least two digits.
  const auto result =
      std::to_chars(out, out + kMaxDigitChars, magnitude, std::chars_format::scientific, count - 1);
  const int length = count + (count > 1 ? 1 : 0);
  const char* p = out + length + 2;
  int k = 0;
  for (; p < result.ptr; ++p)
    k = k * 10 + (*p - '0');
  *exponent = out[length + 1] == '-' ? -k : k;
  return length;
}

int exponentTail(int exponent, char* out) {
  const int size = exponent < 0 ? -exponent : exponent;
  out[0] = 'E';
  out[1] = exponent < 0 ? '-' : '+';
  out[2] = static_cast<char>('0' + size / 10);
  out[3] = static_cast<char>('0' + size % 10);
  return 4;
}

}  // namespace textio
