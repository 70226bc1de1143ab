#pragma once

#include <cfloat>

#include "numeric/single.h"

// Every real is a 32-bit float and every operation single precision; a wider
// evaluation method would change the report's digits.
static_assert(FLT_EVAL_METHOD == 0, "single-precision expressions must be evaluated in float");

namespace numeric {

// Room for 10 by 10 entries, stored column by column; only the leading 3 by 3
// block is used. Indices are 1-based, as the formulas write them.
inline constexpr int kMatrixRoom = 10;

struct Tensor3 {
  Single entry[kMatrixRoom * kMatrixRoom];

  Single& operator()(int i, int j) { return entry[(j - 1) * kMatrixRoom + (i - 1)]; }
  Single operator()(int i, int j) const { return entry[(j - 1) * kMatrixRoom + (i - 1)]; }
};

struct Vector3 {
  Single component[3];

  Single& operator()(int i) { return component[i - 1]; }
  Single operator()(int i) const { return component[i - 1]; }
};

}  // namespace numeric
