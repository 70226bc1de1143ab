#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

// The single-precision arithmetic of the solver, the pass formulas and the
// elastic conversion, for a processor without a flush mode (WebAssembly):
// every operation reads a subnormal operand as a zero of its sign and
// returns a subnormal result as a zero of its sign, as the flush mode does
// where there is one. Copies, negation and the absolute value move bits
// only, as they do there. Mixing it with a double or an int does not
// compile, so that no operation slips past the flush. The build chooses this
// header or the plain one (arithmetic/plain) by its include folder.

namespace numeric {

// A subnormal value as a zero of its sign, anything else as it is.
inline float flushed(float x) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
  return (bits & 0x7F800000u) == 0 ? std::bit_cast<float>(bits & 0x80000000u) : x;
}

// The flush mode takes a result as subnormal when its exact value is below
// the smallest normal, also when it rounds up to it: a product or quotient
// just under FLT_MIN becomes zero there, not FLT_MIN. `exact` is the result
// in double (exact for a product; a quotient of floats that close to FLT_MIN
// is far enough from it for double to tell). A sum or difference of normal
// floats is a multiple of the smallest subnormal, so it never falls between.
inline float flushedTiny(float rounded, double exact) {
  constexpr double kSmallestNormal = 0x1p-126;
  if (exact < kSmallestNormal && exact > -kSmallestNormal)
    return std::bit_cast<float>(std::bit_cast<std::uint32_t>(rounded) & 0x80000000u);
  return rounded;
}

class Single {
 public:
  Single() = default;
  constexpr Single(float value) : value_(value) {}
  constexpr operator float() const { return value_; }

  friend Single operator-(Single a) { return Single(-a.value_); }

  friend Single operator+(Single a, Single b) { return flushed(a.operand() + b.operand()); }
  friend Single operator-(Single a, Single b) { return flushed(a.operand() - b.operand()); }
  friend Single operator*(Single a, Single b) {
    const float x = a.operand();
    const float y = b.operand();
    return flushedTiny(x * y, static_cast<double>(x) * static_cast<double>(y));
  }
  friend Single operator/(Single a, Single b) {
    const float x = a.operand();
    const float y = b.operand();
    return flushedTiny(x / y, static_cast<double>(x) / static_cast<double>(y));
  }
  friend Single operator+(Single a, float b) { return a + Single(b); }
  friend Single operator-(Single a, float b) { return a - Single(b); }
  friend Single operator*(Single a, float b) { return a * Single(b); }
  friend Single operator/(Single a, float b) { return a / Single(b); }
  friend Single operator+(float a, Single b) { return Single(a) + b; }
  friend Single operator-(float a, Single b) { return Single(a) - b; }
  friend Single operator*(float a, Single b) { return Single(a) * b; }
  friend Single operator/(float a, Single b) { return Single(a) / b; }

  friend bool operator==(Single a, Single b) { return a.operand() == b.operand(); }
  friend bool operator<(Single a, Single b) { return a.operand() < b.operand(); }
  friend bool operator>(Single a, Single b) { return a.operand() > b.operand(); }
  friend bool operator<=(Single a, Single b) { return a.operand() <= b.operand(); }
  friend bool operator>=(Single a, Single b) { return a.operand() >= b.operand(); }
  friend bool operator==(Single a, float b) { return a == Single(b); }
  friend bool operator<(Single a, float b) { return a < Single(b); }
  friend bool operator>(Single a, float b) { return a > Single(b); }
  friend bool operator<=(Single a, float b) { return a <= Single(b); }
  friend bool operator>=(Single a, float b) { return a >= Single(b); }
  friend bool operator==(float a, Single b) { return Single(a) == b; }
  friend bool operator<(float a, Single b) { return Single(a) < b; }
  friend bool operator>(float a, Single b) { return Single(a) > b; }
  friend bool operator<=(float a, Single b) { return Single(a) <= b; }
  friend bool operator>=(float a, Single b) { return Single(a) >= b; }

  float operand() const { return flushed(value_); }

 private:
  friend float& stored(Single& x);
  float value_;
};

// The float a Single is kept in, for the reader that fills it.
inline float& stored(Single& x) {
  return x.value_;
}

inline Single absolute(Single x) {
  return Single(std::fabs(static_cast<float>(x)));
}

inline Single squareRoot(Single x) {
  return flushed(std::sqrt(x.operand()));
}

inline bool isNan(Single x) {
  return std::isnan(static_cast<float>(x));
}

}  // namespace numeric
