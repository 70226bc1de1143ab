// The floating-point conversions of <charconv> over the C library's exact
// printf and correctly rounded strtof / strtod (musl's, in emscripten), for
// the forms the programs use: fixed and scientific with a precision, and the
// shortest digits that read back, alone or in scientific form; reading in
// the general form. Within a format the results are those of the standard.

#include "standard_library_gaps.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// Longest text written: a double's 309 integer digits, a point and the
// digits asked for.
constexpr int kPrintRoom = 2000;
constexpr int kLongestPrecision = kPrintRoom - 320;

// Longest text read: the reader's longest value rewritten, with room to spare.
constexpr int kReadRoom = 4200;

std::to_chars_result copied(char* first, char* last, const char* text, int length) {
  if (length < 0 || length > last - first)
    return {last, std::errc::value_too_large};
  std::memcpy(first, text, static_cast<std::size_t>(length));
  return {first + length, std::errc()};
}

std::to_chars_result printed(char* first, char* last, double value, char conversion,
                             int precision) {
  if (precision < 0)
    precision = 6;
  if (precision > kLongestPrecision)
    return {last, std::errc::value_too_large};
  char text[kPrintRoom];
  const char format[] = {'%', '.', '*', conversion, '\0'};
  return copied(first, last, text, std::snprintf(text, sizeof text, format, precision, value));
}

// The fewest significant digits of a finite, non-zero, positive float that
// read back to it, the nearest such when there are several: `digits` without
// a point, and the decimal exponent of the first one.
struct Shortest {
  char digits[12];
  int count;
  int exponent;
};

bool readsBack(const char* text, float value) {
  return std::strtof(text, nullptr) == value;
}

// "d.ddde±XX" with the last digit moved by `step`, or false where that runs
// out of digits.
bool stepped(const char* text, int step, char* out) {
  std::strcpy(out, text);
  char* e = std::strchr(out, 'e');
  char* p = e - 1;
  while (true) {
    if (*p == '.') {
      --p;
      continue;
    }
    const int digit = *p - '0' + step;
    if (digit >= 0 && digit <= 9) {
      *p = static_cast<char>('0' + digit);
      return out[0] != '0';
    }
    *p = step > 0 ? '0' : '9';
    if (p == out)
      return false;
    --p;
  }
}

Shortest shortest(float value) {
  char text[40];
  char other[40];
  for (int precision = 0;; ++precision) {
    std::snprintf(text, sizeof text, "%.*e", precision, static_cast<double>(value));
    const char* found = nullptr;
    if (readsBack(text, value))
      found = text;
    else if (stepped(text, 1, other) && readsBack(other, value))
      found = other;
    else if (stepped(text, -1, other) && readsBack(other, value))
      found = other;
    if (found == nullptr && precision < 8)
      continue;
    if (found == nullptr)
      found = text;
    Shortest s{};
    const char* e = std::strchr(found, 'e');
    for (const char* p = found; p < e; ++p)
      if (*p != '.')
        s.digits[s.count++] = *p;
    while (s.count > 1 && s.digits[s.count - 1] == '0')
      --s.count;
    s.exponent = std::atoi(e + 1);
    return s;
  }
}

int scientificText(const Shortest& s, bool negative, char* out) {
  int n = 0;
  if (negative)
    out[n++] = '-';
  out[n++] = s.digits[0];
  if (s.count > 1) {
    out[n++] = '.';
    for (int i = 1; i < s.count; ++i)
      out[n++] = s.digits[i];
  }
  return n + std::snprintf(out + n, 8, "e%c%02d", s.exponent < 0 ? '-' : '+',
                           s.exponent < 0 ? -s.exponent : s.exponent);
}

// An integer (the shortest digits end at or before the point) is written
// with its exact digits, as the standard library does, not the shortest ones
// followed by zeros: the same length.
int fixedText(const Shortest& s, bool negative, float value, char* out) {
  if (s.exponent >= s.count - 1)
    return std::snprintf(out, 48, "%.0f", static_cast<double>(value));
  int n = 0;
  if (negative)
    out[n++] = '-';
  if (s.exponent < 0) {
    out[n++] = '0';
    out[n++] = '.';
    for (int i = 0; i < -s.exponent - 1; ++i)
      out[n++] = '0';
    for (int i = 0; i < s.count; ++i)
      out[n++] = s.digits[i];
    return n;
  }
  for (int i = 0; i < s.count; ++i) {
    if (i == s.exponent + 1)
      out[n++] = '.';
    out[n++] = s.digits[i];
  }
  return n;
}

// inf, -inf, nan and -nan, as the standard's conversions spell them.
int specialText(float value, char* out) {
  return std::snprintf(out, 8, "%s%s", std::signbit(value) ? "-" : "",
                       std::isnan(value) ? "nan"
                       : value == 0.0f   ? "0"
                                         : "inf");
}

std::to_chars_result shortestChars(char* first, char* last, float value, bool scientificOnly,
                                   bool fixedOnly) {
  char text[80];
  if (!std::isfinite(value) || value == 0.0f) {
    int n = specialText(value, text);
    if (value == 0.0f && scientificOnly) {
      std::memcpy(text + n, "e+00", 4);
      n += 4;
    }
    return copied(first, last, text, n);
  }
  const Shortest s = shortest(std::fabs(value));
  const bool negative = std::signbit(value);
  char fixed[80];
  const int scientificLength = scientificText(s, negative, text);
  if (scientificOnly)
    return copied(first, last, text, scientificLength);
  const int fixedLength = fixedText(s, negative, value, fixed);
  if (fixedOnly || fixedLength <= scientificLength)
    return copied(first, last, fixed, fixedLength);
  return copied(first, last, text, scientificLength);
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

bool startsWithWord(const char* p, const char* last, const char* word) {
  for (; *word != '\0'; ++word, ++p)
    if (p == last || (*p | 0x20) != *word)
      return false;
  return true;
}

// The end of the general form at `first`: an optional "-", then digits with
// at most one point (a digit at least) and an exponent only where it has a
// digit, or "inf", "infinity", "nan", "nan(chars)"; nullptr where none
// begins. `nonZero`: a mantissa digit other than 0; `word`: inf or nan.
const char* generalEnd(const char* first, const char* last, bool& nonZero, bool& word) {
  const char* p = first;
  nonZero = word = false;
  if (p < last && *p == '-')
    ++p;
  if (startsWithWord(p, last, "inf")) {
    word = true;
    return startsWithWord(p, last, "infinity") ? p + 8 : p + 3;
  }
  if (startsWithWord(p, last, "nan")) {
    word = true;
    p += 3;
    const char* q = p;
    if (q < last && *q == '(') {
      ++q;
      while (q < last && (isDigit(*q) || ((*q | 0x20) >= 'a' && (*q | 0x20) <= 'z') || *q == '_'))
        ++q;
      if (q < last && *q == ')')
        return q + 1;
    }
    return p;
  }
  int digits = 0;
  for (; p < last && isDigit(*p); ++p, ++digits)
    nonZero = nonZero || *p != '0';
  if (p < last && *p == '.')
    for (++p; p < last && isDigit(*p); ++p, ++digits)
      nonZero = nonZero || *p != '0';
  if (digits == 0)
    return nullptr;
  if (p < last && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    if (q < last && (*q == '+' || *q == '-'))
      ++q;
    if (q < last && isDigit(*q)) {
      while (q < last && isDigit(*q))
        ++q;
      p = q;
    }
  }
  return p;
}

template <class Real, Real (*read)(const char*, char**)>
std::from_chars_result readGeneral(const char* first, const char* last, Real& value) {
  bool nonZero = false;
  bool word = false;
  const char* end = generalEnd(first, last, nonZero, word);
  if (end == nullptr)
    return {first, std::errc::invalid_argument};
  if (end - first >= kReadRoom)
    return {first, std::errc::invalid_argument};
  char text[kReadRoom];
  std::memcpy(text, first, static_cast<std::size_t>(end - first));
  text[end - first] = '\0';
  Real result = read(text, nullptr);
  if (!word && (std::isinf(result) || (result == 0 && nonZero)))
    return {end, std::errc::result_out_of_range};
  // The standard library's NaN has the sign written and no payload.
  if (std::isnan(result))
    result = std::copysign(std::numeric_limits<Real>::quiet_NaN(), *first == '-' ? -1 : 1);
  value = result;
  return {end, std::errc()};
}

}  // namespace

namespace std {

to_chars_result to_chars(char* first, char* last, float value) {
  return shortestChars(first, last, value, false, false);
}

to_chars_result to_chars(char* first, char* last, float value, chars_format format) {
  return shortestChars(first, last, value, format == chars_format::scientific,
                       format == chars_format::fixed);
}

to_chars_result to_chars(char* first, char* last, float value, chars_format format, int precision) {
  return to_chars(first, last, static_cast<double>(value), format, precision);
}

to_chars_result to_chars(char* first, char* last, double value, chars_format format,
                         int precision) {
  switch (format) {
    case chars_format::fixed:
      return printed(first, last, value, 'f', precision);
    case chars_format::scientific:
      return printed(first, last, value, 'e', precision);
    default:
      return {last, errc::invalid_argument};  // not used by the programs
  }
}

from_chars_result from_chars(const char* first, const char* last, float& value, chars_format) {
  return readGeneral<float, std::strtof>(first, last, value);
}

from_chars_result from_chars(const char* first, const char* last, double& value, chars_format) {
  return readGeneral<double, std::strtod>(first, last, value);
}

}  // namespace std
