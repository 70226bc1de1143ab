#include "mohr/principal_bounds.h"

#include <algorithm>

namespace mohr {

using exact::Integer;
using exact::Rational;

namespace {

long denominatorBits(const Rational& x) {
  return static_cast<long>(msb(denominator(x)));  // a power of two
}

// The binary exponent of a non-zero |x|: 2^e <= |x| < 2^(e+1).
long binaryExponent(const Rational& x) {
  const Integer n = abs(numerator(x));
  const Integer& d = denominator(x);
  long e = static_cast<long>(msb(n)) - static_cast<long>(msb(d));
  // 2^e <= n / d holds unless the mantissa of n is below that of d.
  if (e >= 0 ? n < (d << static_cast<unsigned>(e)) : (n << static_cast<unsigned>(-e)) < d)
    --e;
  return e;
}

// floor(sqrt(q 4^bits)) / 2^bits, within 2^-bits of sqrt(q) from below.
Rational sqrtBelow(const Rational& q, int bits) {
  const Integer scaled = (numerator(q) << static_cast<unsigned>(2 * bits)) / denominator(q);
  return Rational(sqrt(scaled), Integer(1) << static_cast<unsigned>(bits));
}

Rational scaleDown(const Rational& x, long bits) {
  return x / Rational(Integer(1) << static_cast<unsigned>(bits));
}

}  // namespace

PrincipalBounds::PrincipalBounds(const numeric::Tensor3& t) {
  const Rational a11 = exact::exactValue(t(1, 1));
  const Rational a22 = exact::exactValue(t(2, 2));
  const Rational a33 = exact::exactValue(t(3, 3));
  const Rational a12 = exact::exactValue(t(1, 2));
  const Rational a13 = exact::exactValue(t(1, 3));
  const Rational a23 = exact::exactValue(t(2, 3));
  i1_ = a11 + a22 + a33;
  i2_ = a11 * a22 + a22 * a33 + a33 * a11 - a12 * a12 - a23 * a23 - a13 * a13;
  i3_ =
      a11 * (a22 * a33 - a23 * a23) - a12 * (a12 * a33 - a23 * a13) + a13 * (a12 * a23 - a22 * a13);
  // The monic polynomial in 2^grid x has integer coefficients, so its
  // rational roots are integers there.
  grid_ = std::max(
      {denominatorBits(i1_), (denominatorBits(i2_) + 1) / 2, (denominatorBits(i3_) + 2) / 3, 0L});

  const Rational spread = i1_ * i1_ - 3 * i2_;  // 0 only when the three are equal
  if (spread == 0) {
    for (Root& r : root_)
      point(r, i1_ / 3);
    return;
  }
  // Discriminant of x^3 + b x^2 + c x + d.
  const Rational b = -i1_;
  const Rational& c = i2_;
  const Rational d = -i3_;
  const Rational discriminant =
      18 * b * c * d - 4 * b * b * b * d + b * b * c * c - 4 * c * c * c - 27 * d * d;
  if (discriminant == 0) {
    const Rational twice = (9 * d - b * c) / (2 * (b * b - 3 * c));
    const Rational single = (4 * b * c - 9 * d - b * b * b) / (b * b - 3 * c);
    if (single > twice) {
      point(root_[0], single);
      point(root_[1], twice);
      point(root_[2], twice);
    } else {
      point(root_[0], twice);
      point(root_[1], twice);
      point(root_[2], single);
    }
    return;
  }
  // Three simple roots, apart at the critical points (I1 -+ sqrt(spread)) / 3:
  // rational points u and v near them with p(u) > 0 > p(v), u < v, stand
  // between P3 and P2 and between P2 and P1.
  Rational u;
  Rational v;
  for (int bits = 8;; bits *= 2) {
    const long scale = binaryExponent(spread) / 2;
    const Rational root = sqrtBelow(spread, static_cast<int>(bits + std::max(0L, -scale)));
    u = (i1_ - root) / 3;
    v = (i1_ + root) / 3;
    if (u < v && signAt(u) > 0 && signAt(v) < 0)
      break;
  }
  // Every eigenvalue lies within the largest absolute row sum.
  const Rational rows[3] = {abs(a11) + abs(a12) + abs(a13), abs(a12) + abs(a22) + abs(a23),
                            abs(a13) + abs(a23) + abs(a33)};
  const Rational bound = std::max({rows[0], rows[1], rows[2]});
  bracket(root_[0], v, bound);
  bracket(root_[1], u, v);
  bracket(root_[2], -bound, u);
}

int PrincipalBounds::signAt(const Rational& x) const {
  const Rational p = ((x - i1_) * x + i2_) * x - i3_;
  return p > 0 ? 1 : p < 0 ? -1 : 0;
}

void PrincipalBounds::point(Root& root, const Rational& value) {
  root.low = value;
  root.high = value;
  root.lowSign = 0;
  root.exact = true;
  root.gridTried = true;
}

void PrincipalBounds::bracket(Root& root, const Rational& low, const Rational& high) {
  const int atLow = signAt(low);
  const int atHigh = signAt(high);
  if (atLow == 0)
    return point(root, low);
  if (atHigh == 0)
    return point(root, high);
  root.low = low;
  root.high = high;
  root.lowSign = atLow;
  root.exact = false;
  root.gridTried = false;
}

void PrincipalBounds::bisect(Root& root) {
  const Rational middle = (root.low + root.high) / 2;
  const int s = signAt(middle);
  if (s == 0)
    return point(root, middle);
  if (s == root.lowSign)
    root.low = middle;
  else
    root.high = middle;
}

void PrincipalBounds::refine(int steps) {
  const Rational cell = scaleDown(Rational(1), grid_);
  for (Root& root : root_) {
    for (int i = 0; i < steps && !root.exact; ++i) {
      bisect(root);
      if (!root.exact && !root.gridTried && root.high - root.low < cell) {
        // One multiple of the cell at most lies inside: the root if any is rational.
        root.gridTried = true;
        const Rational scaled = root.low / cell;
        Integer whole = numerator(scaled) / denominator(scaled);
        if (Rational(whole) < scaled)
          ++whole;
        const Rational candidate = Rational(whole) * cell;
        if (candidate <= root.high && signAt(candidate) == 0)
          point(root, candidate);
      }
    }
  }
}

}  // namespace mohr
