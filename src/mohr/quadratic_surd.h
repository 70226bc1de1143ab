#pragma once

#include "mohr/exact_rational.h"

namespace mohr::exact {

// A number a + b sqrt(q) of the field of one square root q >= 0 (q a
// rational that is not a square, or 0 for the rationals): sums, products
// and quotients stay exact.
struct Surd {
  Rational a;
  Rational b;
  Rational q;

  static Surd rational(const Rational& value) { return {value, Rational(0), Rational(0)}; }
  // sqrt(q) itself; a rational when q is the square of one.
  static Surd root(const Rational& q);

  int sign() const { return compareSurd(a, b, q, Rational(0)); }
  // Against a rational.
  int compare(const Rational& m) const { return compareSurd(a, b, q, m); }
  float nearestFloat() const { return nearestSurd(a, b, q); }
};

Surd operator+(const Surd& x, const Surd& y);
Surd operator-(const Surd& x, const Surd& y);
Surd operator*(const Surd& x, const Surd& y);
// y must not be 0.
Surd operator/(const Surd& x, const Surd& y);

}  // namespace mohr::exact
