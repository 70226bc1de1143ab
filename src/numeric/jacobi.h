#pragma once

#include "numeric/matrix.h"

namespace numeric {

// Sweeps before the solver gives up and pauses: a 3x3 block converges in well
// under ten, so one not done after 50 (a NaN element) never will be.
inline constexpr int kSweepLimit = 50;

// Cyclic Jacobi method on the leading 3x3 block of `a`: eigenvalues in `d`
// (in no particular order), unit eigenvectors in the columns of `v`. Reads
// the diagonal and the three elements above it, zeroes those three, and
// never touches the elements below the diagonal or writes the diagonal.
// False when 50 sweeps did not converge, with `d` and `v` as they then
// stand; the caller then pauses (pauseForNoConvergence). `sweepsMade`, when
// given, receives the sweeps made before the elements above the diagonal
// were found all zero (0 for a diagonal matrix), or 50 without convergence.
bool jacobiSweeps(Tensor3& a, Vector3& d, Tensor3& v, int* sweepsMade = nullptr);

// The pause that follows sweeps without convergence: shows "too many
// iterations in jacobi" and waits for the reply; the caller then goes on
// with the values the sweeps left.
void pauseForNoConvergence();

}  // namespace numeric
