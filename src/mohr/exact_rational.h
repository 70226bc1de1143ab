#pragma once

// Exact rationals and the float nearest an exact quantity: a rational, a
// quadratic surd a + b sqrt(q), or a quantity known between two rationals.
// Every decision is an exact comparison of rationals, so the float is the
// nearest one (ties to even) on any machine; nothing here reads or sets the
// run's floating-point mode.
#include <boost/multiprecision/cpp_int.hpp>

namespace mohr::exact {

using Integer = boost::multiprecision::cpp_int;
using Rational = boost::multiprecision::cpp_rational;

// Whether a float is a finite number, from its bits.
bool isFinite(float x);

// The exact value of a finite float, from its bits (a subnormal included).
Rational fromFloat(float x);

// The float nearest x, ties to even; from the half-way point past the
// largest float on, an infinity of x's sign.
float nearest(const Rational& x);

// The sign (-1, 0, 1) of a + b sqrt(q) - m, for q >= 0.
int compareSurd(const Rational& a, const Rational& b, const Rational& q, const Rational& m);

// The float nearest a + b sqrt(q), q >= 0.
float nearestSurd(const Rational& a, const Rational& b, const Rational& q);

// Whether every number of [low, high] has the same nearest float, and which.
bool sameNearest(const Rational& low, const Rational& high, float& result);

// A rational within `bits` binary digits of sqrt(q) from below (q >= 0):
// floor(sqrt(q 4^bits)) / 2^bits.
Rational sqrtBelow(const Rational& q, int bits);

// The binary exponent of a non-zero |x|: 2^e <= |x| < 2^(e+1).
long binaryExponent(const Rational& x);

}  // namespace mohr::exact
