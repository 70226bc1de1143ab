#pragma once
// Helpers the numerical tests share: run-time values (nothing folded at
// compile time, where the compiler's arithmetic is not the program's), bit
// patterns, and tensors written by rows.

#include <bit>
#include <cstdint>
#include <limits>

#include "numeric/matrix.h"

namespace test_values {

inline constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
inline constexpr float kInf = std::numeric_limits<float>::infinity();

inline float runtime(float f) {
  volatile float v = f;
  return v;
}

inline std::uint32_t bits(float f) {
  return std::bit_cast<std::uint32_t>(f);
}

inline numeric::Tensor3 byRows(const float (&rows)[3][3]) {
  numeric::Tensor3 t{};
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j)
      t(i, j) = rows[i - 1][j - 1];
  }
  return t;
}

}  // namespace test_values
