#include "textio/reader/decimal_input.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace textio {
namespace {

constexpr std::int64_t kExponentLimit = 1000000000;  // far beyond any float or double

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool equalsIgnoringCase(const char* chars, std::size_t length, const char* word) {
  std::size_t i = 0;
  for (; i < length; ++i)
    if (word[i] == '\0' || upper(chars[i]) != word[i])
      return false;
  return word[i] == '\0';
}

// A number value taken apart and rewritten in the form std::from_chars reads:
// no "+" on the mantissa, "e" for any exponent, no empty exponent.
struct Number {
  bool negative;
  bool word;  // INF, NAN and the like: `chars` then holds the word, sign removed
  const char* chars;
  std::size_t wordLength;
  bool hasPoint;
  bool hasExponent;
  bool exponentLetter;  // the exponent began with E, D or Q, not with a sign
  bool zero;            // every mantissa digit is 0
  std::int64_t scale;   // decimal exponent of the leading non-zero digit
  std::size_t length;
  char text[kMaxValueLength + 16];
};

void appendExponent(Number& n, bool negative, std::int64_t exponent) {
  n.text[n.length++] = 'e';
  if (negative)
    n.text[n.length++] = '-';
  auto r = std::to_chars(n.text + n.length, n.text + sizeof n.text, exponent);
  n.length = static_cast<std::size_t>(r.ptr - n.text);
}

DecimalStatus parse(const char* c, std::size_t length, Number& n) {
  if (length > kMaxValueLength)
    return DecimalStatus::kSyntaxError;
  n.negative = n.word = n.hasPoint = n.hasExponent = n.exponentLetter = false;
  n.zero = true;
  n.scale = 0;
  n.length = 0;
  bool leadInInteger = false;
  std::size_t i = 0;
  if (i < length && (c[i] == '+' || c[i] == '-')) {
    n.negative = c[i] == '-';
    ++i;
  }
  if (i < length && (upper(c[i]) == 'I' || upper(c[i]) == 'N')) {
    n.word = true;
    n.chars = c + i;
    n.wordLength = length - i;
    return DecimalStatus::kOk;
  }
  if (n.negative)
    n.text[n.length++] = '-';

  std::size_t integerDigits = 0;
  std::size_t fractionDigits = 0;
  for (; i < length; ++i) {
    const char ch = c[i];
    if (isDigit(ch)) {
      if (n.zero && ch != '0') {
        // Integer part: fixed once its length is known, below.
        n.zero = false;
        n.scale = n.hasPoint ? -static_cast<std::int64_t>(fractionDigits + 1)
                             : -static_cast<std::int64_t>(integerDigits);
        leadInInteger = !n.hasPoint;
      }
      ++(n.hasPoint ? fractionDigits : integerDigits);
    } else if (ch == '.' && !n.hasPoint) {
      n.hasPoint = true;
    } else {
      break;
    }
    n.text[n.length++] = ch;
  }
  if (integerDigits + fractionDigits == 0)
    return DecimalStatus::kSyntaxError;
  if (leadInInteger)
    n.scale += static_cast<std::int64_t>(integerDigits) - 1;

  if (i < length) {
    const char u = upper(c[i]);
    const bool letter = u == 'E' || u == 'D' || u == 'Q';
    if (letter)
      ++i;
    bool sign = false;
    bool exponentNegative = false;
    if (i < length && (c[i] == '+' || c[i] == '-')) {
      sign = true;
      exponentNegative = c[i] == '-';
      ++i;
    } else if (!letter) {
      return DecimalStatus::kSyntaxError;
    }
    n.hasExponent = true;
    n.exponentLetter = letter;
    const std::size_t start = i;
    std::int64_t exponent = 0;
    for (; i < length && isDigit(c[i]); ++i)
      if (exponent < kExponentLimit)
        exponent = exponent * 10 + (c[i] - '0');
    if (i != length)
      return DecimalStatus::kSyntaxError;
    if (sign && i == start)
      return DecimalStatus::kSyntaxError;  // ends in a sign
    if (i > start) {
      appendExponent(n, exponentNegative, exponent);
      n.scale += exponentNegative ? -exponent : exponent;
    }
  }
  return DecimalStatus::kOk;
}

bool isInfinity(const Number& n) {
  return equalsIgnoringCase(n.chars, n.wordLength, "INF") ||
         equalsIgnoringCase(n.chars, n.wordLength, "INFINITY");
}

// NAN, or NAN followed by one part in parentheses.
bool isNan(const Number& n) {
  if (n.wordLength < 3 || !equalsIgnoringCase(n.chars, 3, "NAN"))
    return false;
  if (n.wordLength == 3)
    return true;
  if (n.wordLength < 5 || n.chars[3] != '(' || n.chars[n.wordLength - 1] != ')')
    return false;
  for (std::size_t i = 4; i + 1 < n.wordLength; ++i)
    if (n.chars[i] == ')')
      return false;
  return true;
}

// The zero of a value too small for the type: its sign is all that is left.
float signedZero(bool negative) {
  return std::bit_cast<float>(negative ? 0x80000000u : 0u);
}

}  // namespace

DecimalStatus decimalToReal(const char* chars, std::size_t length, float& value) {
  Number n;
  const DecimalStatus status = parse(chars, length, n);
  if (status != DecimalStatus::kOk)
    return status;
  if (n.word) {
    if (isInfinity(n)) {
      value = n.negative ? -std::numeric_limits<float>::infinity()
                         : std::numeric_limits<float>::infinity();
      return DecimalStatus::kOk;
    }
    if (isNan(n)) {
      value = std::bit_cast<float>(0xFFC00000u);
      return DecimalStatus::kOk;
    }
    return DecimalStatus::kConversionError;
  }
  // from_chars rounds correctly and builds subnormals without arithmetic, so
  // the flush-to-zero mode of the run does not touch them.
  float v = 0.0f;
  const auto r = std::from_chars(n.text, n.text + n.length, v, std::chars_format::general);
  if (r.ptr != n.text + n.length)
    return DecimalStatus::kSyntaxError;
  if (r.ec == std::errc::result_out_of_range) {
    // Out of range both ways; only a magnitude far below 1 is an underflow.
    if (n.scale >= 0)
      return DecimalStatus::kConversionError;
    value = signedZero(n.negative);
    return DecimalStatus::kOk;
  }
  if (r.ec != std::errc())
    return DecimalStatus::kSyntaxError;
  value = v;
  return DecimalStatus::kOk;
}

DecimalStatus decimalToInteger(const char* chars, std::size_t length, std::int32_t& value) {
  Number n;
  const DecimalStatus status = parse(chars, length, n);
  if (status != DecimalStatus::kOk)
    return status;
  if (n.word)
    return DecimalStatus::kConversionError;
  // Integer-looking (no "." and no exponent letter) must be digits alone: an
  // exponent that begins with a sign, as in 40-1, is not taken.
  if (!n.hasPoint && !n.exponentLetter) {
    if (n.hasExponent)
      return DecimalStatus::kConversionError;
    std::int32_t v = 0;
    const auto r = std::from_chars(n.text, n.text + n.length, v);
    if (r.ec == std::errc::result_out_of_range)
      return DecimalStatus::kConversionError;
    if (r.ec != std::errc() || r.ptr != n.text + n.length)
      return DecimalStatus::kSyntaxError;
    value = v;
    return DecimalStatus::kOk;
  }
  double d = 0.0;
  const auto r = std::from_chars(n.text, n.text + n.length, d, std::chars_format::general);
  if (r.ptr != n.text + n.length)
    return DecimalStatus::kSyntaxError;
  if (r.ec == std::errc::result_out_of_range) {
    if (n.scale >= 0)
      return DecimalStatus::kConversionError;
    d = 0.0;
  } else if (r.ec != std::errc()) {
    return DecimalStatus::kSyntaxError;
  }
  const double t = std::trunc(d);
  if (!(t >= -2147483648.0 && t <= 2147483647.0))
    return DecimalStatus::kConversionError;
  value = static_cast<std::int32_t>(t);
  return DecimalStatus::kOk;
}

}  // namespace textio
