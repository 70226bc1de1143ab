#pragma once

#include <cmath>

#include "numeric/matrix.h"

// The pass keeps its tensors and vectors in numeric::Single: a float, or a
// class around one where the processor cannot flush subnormals. The companion
// reads the floats they hold and compares and tests them as floats, a
// subnormal as itself.

namespace mohr {

struct Float3 {
  float component[3];
};

inline Float3 floatsOf(const numeric::Vector3& v) {
  return {{v(1), v(2), v(3)}};
}

// Entry (i, j), 1 to 3.
inline float entry(const numeric::Tensor3& t, int i, int j) {
  return t(i, j);
}

// Whether every entry of the tensor's 3 by 3 block is finite.
inline bool finiteTensor(const numeric::Tensor3& t) {
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j)
      if (!std::isfinite(entry(t, i, j)))
        return false;
  return true;
}

}  // namespace mohr
