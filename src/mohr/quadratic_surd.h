#pragma once

#include "mohr/exact_rounding.h"

namespace mohr::exact {

// The sign (-1, 0, 1) of a + b sqrt(q) - m, for q >= 0.
int compareSurd(const Rational& a, const Rational& b, const Rational& q, const Rational& m);

// The float nearest a + b sqrt(q), q >= 0, ties to even; every decision an
// exact comparison with the half-way points between floats. A zero result
// is +0.
float nearestSurd(const Rational& a, const Rational& b, const Rational& q);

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
