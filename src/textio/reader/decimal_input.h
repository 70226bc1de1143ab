#pragma once
// Decimal to binary conversion of the reader's number values.

#include <cstddef>
#include <cstdint>

namespace textio {

// The longest value, in characters, that the reader takes (texts and numbers).
inline constexpr std::size_t kMaxValueLength = 2049;

// What the characters of a number value gave.
enum class DecimalStatus {
  kOk,
  kSyntaxError,      // failure 59: not a number by the value syntax
  kConversionError,  // failure 64: out of range, or a word that names no value
};

// A number value is an optional sign and either a word beginning with I or N
// (INF, INFINITY, NAN, NAN(...), any case) or a mantissa of digits with at
// most one "." and at least one digit, then optionally an exponent: a letter
// E, D or Q (any case) with an optional sign and digits, or a sign and digits.
// A letter with no digits after it adds nothing.

// To the nearest 32-bit float, a tie going to the even one. A magnitude that
// rounds beyond the largest float is kConversionError; one below the smallest
// normal float gives the subnormal or the zero of its sign. Every NAN gives
// the bit pattern 0xFFC00000.
DecimalStatus decimalToReal(const char* chars, std::size_t length, float& value);

// An optional sign and digits must fit 32 bits exactly. A value with a "." or
// an exponent letter is converted as a 64-bit real and truncated toward zero,
// and must then fit 32 bits. Digits with an exponent but neither "." nor a
// letter (40-1) and words are kConversionError.
DecimalStatus decimalToInteger(const char* chars, std::size_t length, std::int32_t& value);

}  // namespace textio
