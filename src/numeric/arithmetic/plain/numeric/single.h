#pragma once

#include <cmath>

// The single-precision arithmetic of the solver, the pass formulas and the
// elastic conversion, where the processor's mode flushes subnormal operands
// and results to zero: plain float. The build chooses this header or the
// flushing one (arithmetic/flushing) by its include folder.

namespace numeric {

using Single = float;

inline Single absolute(Single x) {
  return std::fabs(x);
}

inline Single squareRoot(Single x) {
  return std::sqrt(x);
}

inline bool isNan(Single x) {
  return std::isnan(x);
}

// The float a Single is kept in, for the reader that fills it.
inline float& stored(Single& x) {
  return x;
}

}  // namespace numeric
