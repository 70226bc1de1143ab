#include "numeric/jacobi.h"

#include "textio/pause/pause.h"

namespace numeric {
namespace {

// In the first sweeps only elements above (0.2 * sum) / n^2 are rotated, so
// that the large ones go first; n^2 = 9 for the order 3.
constexpr float kThresholdFactor = 0.2f;
constexpr float kElementCount = 9.0f;

// From this sweep on the threshold is zero: every non-zero element is rotated.
constexpr int kFirstSweepRotatingAll = 4;

// From this sweep on an element negligible against both its diagonal values
// is set to zero without a rotation; earlier it is still worth rotating.
constexpr int kFirstSweepZeroingNegligible = 5;

// An element counts as negligible against a value x when 100 times it, added
// to |x|, leaves |x| unchanged: it is then far below the rounding unit of x,
// and a rotation could not change the diagonal.
constexpr float kNegligibleFactor = 100.0f;

// A pair (p,q) above the diagonal and the two other elements above the
// diagonal that its rotation changes, as (e, f): for j < p (A(j,p), A(j,q)),
// for p < j < q (A(p,j), A(j,q)), for j > q (A(p,j), A(q,j)).
struct PairPlan {
  int p, q;
  int ei, ej;
  int fi, fj;
};
constexpr PairPlan kPairs[3] = {
    {1, 2, 1, 3, 2, 3},
    {1, 3, 1, 2, 2, 3},
    {2, 3, 1, 2, 1, 3},
};

// e' = e - s*(f + e*tau), f' = f + s*(e - f*tau), both from the old e and f.
inline void rotate(Single& e, Single& f, Single s, Single tau) {
  const Single oldE = e;
  const Single oldF = f;
  e = oldE - s * (oldF + oldE * tau);
  f = oldF + s * (oldE - oldF * tau);
}

}  // namespace

bool jacobiSweeps(Tensor3& a, Vector3& d, Tensor3& v, int* sweepsMade) {
  // b: the diagonal at the start of the sweep; z: the sweep's summed changes
  // to it. Both local, so nothing carries over between calls.
  Vector3 b;
  Vector3 z;
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j)
      v(i, j) = 0.0f;
    v(i, i) = 1.0f;
  }
  for (int k = 1; k <= 3; ++k) {
    b(k) = a(k, k);
    d(k) = a(k, k);
    z(k) = 0.0f;
  }

  for (int sweep = 1; sweep <= kSweepLimit; ++sweep) {
    // Tested only here, at the start of a sweep. A NaN sum never equals zero.
    const Single sum = (absolute(a(1, 2)) + absolute(a(1, 3))) + absolute(a(2, 3));
    if (sum == 0.0f) {
      if (sweepsMade != nullptr)
        *sweepsMade = sweep - 1;
      return true;
    }
    const Single threshold =
        sweep < kFirstSweepRotatingAll ? (kThresholdFactor * sum) / kElementCount : Single(0.0f);

    for (const PairPlan& pair : kPairs) {
      const int p = pair.p;
      const int q = pair.q;
      Single& apq = a(p, q);
      const Single g = kNegligibleFactor * absolute(apq);

      if (sweep >= kFirstSweepZeroingNegligible && absolute(d(p)) + g == absolute(d(p)) &&
          absolute(d(q)) + g == absolute(d(q))) {
        apq = 0.0f;
        continue;
      }
      // A NaN element fails this test and is never rotated.
      if (!(absolute(apq) > threshold))
        continue;

      Single h = d(q) - d(p);
      Single t;
      if (absolute(h) + g == absolute(h)) {
        t = apq / h;
      } else {
        const Single theta = (0.5f * h) / apq;
        t = 1.0f / (absolute(theta) + squareRoot(theta * theta + 1.0f));
        if (theta < 0.0f)
          t = -t;
      }
      const Single c = 1.0f / squareRoot(t * t + 1.0f);
      const Single s = t * c;
      const Single tau = s / (1.0f + c);
      h = t * apq;
      d(p) = d(p) - h;
      d(q) = d(q) + h;
      z(p) = z(p) - h;
      z(q) = z(q) + h;
      apq = 0.0f;

      rotate(a(pair.ei, pair.ej), a(pair.fi, pair.fj), s, tau);
      for (int j = 1; j <= 3; ++j)
        rotate(v(j, p), v(j, q), s, tau);
    }

    // The next sweep starts from b plus the summed changes, not from the
    // running diagonal.
    for (int k = 1; k <= 3; ++k) {
      b(k) = b(k) + z(k);
      d(k) = b(k);
      z(k) = 0.0f;
    }
  }
  // The elements may have become zero during the last sweep; no test follows it.
  if (sweepsMade != nullptr)
    *sweepsMade = kSweepLimit;
  return false;
}

void pauseForNoConvergence() {
  textio::pauseWithMessage("too many iterations in jacobi");
}

}  // namespace numeric
