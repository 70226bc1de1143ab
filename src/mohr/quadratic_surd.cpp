#include "mohr/quadratic_surd.h"

namespace mohr::exact {
namespace {

// Both in one field: the root of the one that has one.
const Rational& fieldOf(const Surd& x, const Surd& y) {
  return x.b != 0 ? x.q : y.q;
}

}  // namespace

Surd Surd::root(const Rational& q) {
  const Integer n = sqrt(numerator(q));
  const Integer d = sqrt(denominator(q));
  if (n * n == numerator(q) && d * d == denominator(q))
    return rational(Rational(n, d));
  return {Rational(0), Rational(1), q};
}

Surd operator+(const Surd& x, const Surd& y) {
  return {x.a + y.a, x.b + y.b, fieldOf(x, y)};
}

Surd operator-(const Surd& x, const Surd& y) {
  return {x.a - y.a, x.b - y.b, fieldOf(x, y)};
}

Surd operator*(const Surd& x, const Surd& y) {
  const Rational& q = fieldOf(x, y);
  return {x.a * y.a + x.b * y.b * q, x.a * y.b + x.b * y.a, q};
}

Surd operator/(const Surd& x, const Surd& y) {
  // Times the conjugate: a^2 - b^2 q is not 0, as q is not a square.
  const Rational norm = y.a * y.a - y.b * y.b * y.q;
  const Surd conjugate{y.a / norm, -y.b / norm, y.q};
  return x * conjugate;
}

}  // namespace mohr::exact
