#pragma once
// The value helpers of the tests: run-time values (nothing folded at compile
// time, where the compiler's arithmetic is not the program's), bit patterns,
// values written as text in tables, and tensors written and read by rows.

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "numeric/matrix.h"

namespace test_values {

inline constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
inline constexpr float kInf = std::numeric_limits<float>::infinity();

inline float runtime(float f) {
  volatile float v = f;
  return v;
}

constexpr std::uint32_t bits(float f) {
  return std::bit_cast<std::uint32_t>(f);
}

constexpr float fromBits(std::uint32_t u) {
  return std::bit_cast<float>(u);
}

// A value as the tables write it: "0x..." is a bit pattern, anything else a
// decimal literal converted at run time to the nearest float ("inf", "-inf"
// included), so nothing is folded by the compiler. A literal that is not one
// is a fault of the table: the test program stops.
inline float value(const char* text) {
  if (std::strncmp(text, "0x", 2) == 0) {
    volatile std::uint32_t pattern = static_cast<std::uint32_t>(std::strtoul(text, nullptr, 16));
    return std::bit_cast<float>(static_cast<std::uint32_t>(pattern));
  }
  float v = 0.0f;
  const auto result = std::from_chars(text, text + std::strlen(text), v);
  if (result.ec != std::errc{} || *result.ptr != '\0') {
    std::fprintf(stderr, "bad literal %s\n", text);
    std::abort();
  }
  return v;
}

inline numeric::Tensor3 byRows(const float (&rows)[3][3]) {
  numeric::Tensor3 t{};
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j)
      t(i, j) = rows[i - 1][j - 1];
  }
  return t;
}

inline void rowsOf(const numeric::Tensor3& t, float (&rows)[3][3]) {
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j)
      rows[i - 1][j - 1] = t(i, j);
  }
}

}  // namespace test_values
