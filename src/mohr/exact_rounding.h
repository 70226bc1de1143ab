#pragma once

#include <boost/multiprecision/cpp_int.hpp>

// Floats nearest exact quantities: rationals and square roots of rationals
// with integer parts, and dyadic numbers, rounded to nearest, ties to even,
// subnormal results included whatever the run's floating-point mode (only
// integer arithmetic is used).

namespace mohr::exact {

using Integer = boost::multiprecision::cpp_int;
using Rational = boost::multiprecision::cpp_rational;

// The float's exact value as n 2^-149.
Integer scaled(float x);

// The float nearest n/d 2^k (d != 0).
float nearestRatio(Integer n, Integer d, long k);

// The float nearest sqrt(n/d 2^k) (n/d >= 0).
float nearestRoot(Integer n, Integer d, long k);

// The float's exact value, and the float nearest a rational.
Rational exactValue(float x);
float nearestRational(const Rational& x);

// Whether every number of [low, high] has the same nearest float, and which.
bool sameNearest(const Rational& low, const Rational& high, float& result);

// A dyadic number m 2^e.
struct Dyadic {
  Integer m;
  long e = 0;
};

float nearestDyadic(const Dyadic& x);

// The float nearest a double; NaN and the infinities as they are.
float nearestToDouble(double x);

// The float nearest x when all of [x - r, x + r] rounds to it (r >= 0);
// `certain` says whether it does.
float nearestWithin(const Dyadic& x, const Dyadic& r, bool& certain);

// Of x within r, where the exact value is known to be on a boundary between
// two floats if [x - r, x + r] holds one: the even neighbour; the float
// nearest x when that interval spans more than two floats.
float nearestTieWithin(const Dyadic& x, const Dyadic& r);

// |a - b|.
Dyadic distance(const Dyadic& a, const Dyadic& b);

}  // namespace mohr::exact
