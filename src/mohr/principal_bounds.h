#pragma once

#include "mohr/exact_rounding.h"
#include "numeric/matrix.h"

namespace mohr {

// The principal values of the symmetric tensor a solver works on (the
// diagonal and the entries above it, all finite), exactly: each one either
// known as a rational or held between two rationals that bisection narrows
// on demand. Equal values are found exactly (the discriminant of the
// characteristic polynomial is a rational), and so is every rational value.
class PrincipalBounds {
 public:
  explicit PrincipalBounds(const numeric::Tensor3& tensor);

  // k = 0, 1, 2 for P1 >= P2 >= P3; low == high when exact.
  const exact::Rational& low(int k) const { return root_[k].low; }
  const exact::Rational& high(int k) const { return root_[k].high; }
  bool exact(int k) const { return root_[k].exact; }
  bool allExact() const { return root_[0].exact && root_[1].exact && root_[2].exact; }

  // Narrows every interval by 2^-steps (or to its rational value).
  void refine(int steps);

  // The invariants, exactly.
  const exact::Rational& i1() const { return i1_; }
  const exact::Rational& i2() const { return i2_; }
  const exact::Rational& i3() const { return i3_; }

 private:
  struct Root {
    exact::Rational low;
    exact::Rational high;
    int lowSign;  // of the polynomial at `low`
    bool exact;
    bool gridTried;  // the one rational candidate of the interval was tried
  };
  int signAt(const exact::Rational& x) const;
  void bracket(Root& root, const exact::Rational& low, const exact::Rational& high);
  void point(Root& root, const exact::Rational& value);
  void bisect(Root& root);

  exact::Rational i1_, i2_, i3_;
  long grid_;  // every rational root is a multiple of 2^-grid_
  Root root_[3];
};

}  // namespace mohr
