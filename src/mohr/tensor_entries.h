#pragma once

#include <cmath>

#include "numeric/matrix.h"

namespace mohr {

// Whether every entry of the tensor's 3 by 3 block is finite.
inline bool finiteTensor(const numeric::Tensor3& t) {
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j)
      if (!std::isfinite(t(i, j)))
        return false;
  return true;
}

}  // namespace mohr
