// Provisional: the solver is being built.
#include "numeric/jacobi.h"

namespace numeric {

void jacobi(Tensor3& a, Vector3& d, Tensor3& v) {
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) v(i, j) = i == j ? 1.0f : 0.0f;
    d(i) = a(i, i);
  }
}

}  // namespace numeric
