#include "mohr/elastic_constants.h"

#include <cmath>
#include <limits>

#include "mohr/quadratic_surd.h"

namespace mohr {
namespace {

using exact::Rational;
using exact::Surd;

constexpr int index(Elastic e) {
  return static_cast<int>(e);
}

Surd number(float x) {
  return Surd::rational(exact::exactValue(x));
}
Surd number(int x) {
  return Surd::rational(Rational(x));
}

// E and nu from the pair, or false where a divisor is 0 or the square root's
// argument is negative.
struct YoungPoisson {
  Surd e;
  Surd nu;
  bool second;  // E and M: the other root of nu
  Surd otherNu;
};

bool divide(const Surd& x, const Surd& y, Surd& out) {
  if (y.sign() == 0)
    return false;
  out = x / y;
  return true;
}

bool youngPoisson(Elastic p, const Surd& x, Elastic r, const Surd& y, YoungPoisson& out) {
  using enum Elastic;
  const Surd one = number(1);
  const Surd two = number(2);
  const Surd three = number(3);
  const Surd four = number(4);
  out.second = false;
  Surd t;
  switch (index(p) * kElasticCount + index(r)) {
    case index(E) * kElasticCount + index(Nu):
      out.e = x;
      out.nu = y;
      return true;
    case index(E) * kElasticCount + index(G):  // nu = E / (2G) - 1
      out.e = x;
      if (!divide(x, two * y, t))
        return false;
      out.nu = t - one;
      return true;
    case index(E) * kElasticCount + index(K):  // nu = (3K - E) / (6K)
      out.e = x;
      return divide(three * y - x, number(6) * y, out.nu);
    case index(E) * kElasticCount + index(Lambda): {
      // 2 lambda nu^2 + (E + lambda) nu - lambda = 0, the root in (-1, 1/2):
      // nu = (R - (E + lambda)) / (4 lambda), R^2 = E^2 + 2 E lambda + 9 lambda^2.
      out.e = x;
      if (y.sign() == 0) {
        out.nu = number(0);
        return true;
      }
      const Surd square = x * x + two * x * y + number(9) * y * y;
      if (square.sign() < 0)
        return false;
      return divide(Surd::root(square.a) - (x + y), four * y, out.nu);
    }
    case index(E) * kElasticCount + index(M): {
      // 2 M nu^2 + (M - E) nu + (E - M) = 0: nu = (E - M +- S) / (4 M),
      // S^2 = E^2 - 10 E M + 9 M^2.
      out.e = x;
      const Surd square = x * x - number(10) * x * y + number(9) * y * y;
      if (square.sign() < 0)
        return false;
      const Surd s = Surd::root(square.a);
      if (!divide(x - y + s, four * y, out.nu))
        return false;
      out.second = s.sign() != 0;
      out.otherNu = (x - y - s) / (four * y);
      return true;
    }
    case index(Nu) * kElasticCount + index(G):  // E = 2G (1 + nu)
      out.nu = x;
      out.e = two * y * (one + x);
      return true;
    case index(Nu) * kElasticCount + index(K):  // E = 3K (1 - 2 nu)
      out.nu = x;
      out.e = three * y * (one - two * x);
      return true;
    case index(Nu) * kElasticCount + index(Lambda):  // E = lambda (1 + nu)(1 - 2 nu) / nu
      out.nu = x;
      return divide(y * (one + x) * (one - two * x), x, out.e);
    case index(Nu) * kElasticCount + index(M):  // E = M (1 + nu)(1 - 2 nu) / (1 - nu)
      out.nu = x;
      return divide(y * (one + x) * (one - two * x), one - x, out.e);
    case index(G) * kElasticCount + index(K):  // E = 9KG / (3K + G), nu = (3K - 2G) / (2(3K + G))
      return divide(number(9) * y * x, three * y + x, out.e) &&
             divide(three * y - two * x, two * (three * y + x), out.nu);
    case index(G) * kElasticCount + index(Lambda):
      // E = G (3 lambda + 2G) / (lambda + G), nu = lambda / (2 (lambda + G))
      return divide(x * (three * y + two * x), y + x, out.e) && divide(y, two * (y + x), out.nu);
    case index(G) * kElasticCount + index(M):
      // E = G (3M - 4G) / (M - G), nu = (M - 2G) / (2M - 2G)
      return divide(x * (three * y - four * x), y - x, out.e) &&
             divide(y - two * x, two * y - two * x, out.nu);
    case index(K) * kElasticCount + index(Lambda):
      // E = 9K (K - lambda) / (3K - lambda), nu = lambda / (3K - lambda)
      return divide(number(9) * x * (x - y), three * x - y, out.e) &&
             divide(y, three * x - y, out.nu);
    case index(K) * kElasticCount + index(M):
      // E = 9K (M - K) / (3K + M), nu = (3K - M) / (3K + M)
      return divide(number(9) * x * (y - x), three * x + y, out.e) &&
             divide(three * x - y, three * x + y, out.nu);
    case index(Lambda) * kElasticCount + index(M):
      // E = (M - lambda)(M + 2 lambda) / (M + lambda), nu = lambda / (M + lambda)
      return divide((y - x) * (y + two * x), y + x, out.e) && divide(x, y + x, out.nu);
  }
  return false;
}

// G, K, lambda and M from E and nu, where their divisors are not 0.
struct Derived {
  Surd value[kElasticCount];
  bool defined[kElasticCount];
};

void derive(const Surd& e, const Surd& nu, Derived& out) {
  const Surd one = number(1);
  const Surd two = number(2);
  const Surd onePlus = one + nu;
  const Surd oneMinusTwo = one - two * nu;
  out.value[index(Elastic::E)] = e;
  out.value[index(Elastic::Nu)] = nu;
  out.defined[index(Elastic::E)] = out.defined[index(Elastic::Nu)] = true;
  out.defined[index(Elastic::G)] = divide(e, two * onePlus, out.value[index(Elastic::G)]);
  out.defined[index(Elastic::K)] = divide(e, number(3) * oneMinusTwo, out.value[index(Elastic::K)]);
  out.defined[index(Elastic::Lambda)] =
      divide(e * nu, onePlus * oneMinusTwo, out.value[index(Elastic::Lambda)]);
  out.defined[index(Elastic::M)] =
      divide(e * (one - nu), onePlus * oneMinusTwo, out.value[index(Elastic::M)]);
}

bool poissonOutside(const Surd& nu) {
  return nu.compare(Rational(-1)) <= 0 || nu.compare(Rational(1, 2)) >= 0;
}

void flag(const Derived& d, ElasticSet& out) {
  for (int i = 0; i < kElasticCount; ++i) {
    const Elastic which = static_cast<Elastic>(i);
    if (!d.defined[i])
      out.outside[i] = true;
    else if (which == Elastic::Nu)
      out.outside[i] = poissonOutside(d.value[i]);
    else if (which == Elastic::E || which == Elastic::G || which == Elastic::K)
      out.outside[i] = d.value[i].sign() <= 0;
    else
      out.outside[i] = false;
  }
}

void clear(ElasticSet& out) {
  for (int i = 0; i < kElasticCount; ++i) {
    out.value[i] = 0.0f;
    out.defined[i] = true;
    out.given[i] = false;
    out.outside[i] = false;
  }
  out.hasSecondPoisson = false;
  out.secondPoisson = 0.0f;
}

}  // namespace

const char* elasticName(Elastic which) {
  static constexpr const char* kNames[kElasticCount] = {"E", "nu", "G", "K", "lambda", "M"};
  return kNames[index(which)];
}

ElasticFault elasticFromPair(ElasticGiven first, ElasticGiven second, ElasticSet& out) {
  clear(out);
  if (first.name == second.name)
    return ElasticFault::SameTwice;
  if (!std::isfinite(first.value) || !std::isfinite(second.value))
    return ElasticFault::NotFinite;
  if (index(second.name) < index(first.name)) {
    const ElasticGiven swap = first;
    first = second;
    second = swap;
  }
  YoungPoisson base;
  if (!youngPoisson(first.name, number(first.value), second.name, number(second.value), base))
    return ElasticFault::NotDetermined;
  if (poissonOutside(base.nu))
    return ElasticFault::PoissonOutside;
  Derived d;
  derive(base.e, base.nu, d);
  for (int i = 0; i < kElasticCount; ++i)
    if (!d.defined[i])
      return ElasticFault::NotDetermined;
  flag(d, out);
  for (int i = 0; i < kElasticCount; ++i)
    out.value[i] = d.value[i].nearestFloat();
  out.value[index(first.name)] = first.value;
  out.value[index(second.name)] = second.value;
  out.given[index(first.name)] = out.given[index(second.name)] = true;
  if (base.second) {
    out.hasSecondPoisson = true;
    out.secondPoisson = base.otherNu.nearestFloat();
  }
  return ElasticFault::None;
}

void elasticFromInput(float youngModulus, float poissonRatio, ElasticSet& out) {
  clear(out);
  out.value[index(Elastic::E)] = youngModulus;
  out.value[index(Elastic::Nu)] = poissonRatio;
  out.given[index(Elastic::E)] = out.given[index(Elastic::Nu)] = true;
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  if (!std::isfinite(youngModulus) || !std::isfinite(poissonRatio)) {
    for (int i = index(Elastic::G); i < kElasticCount; ++i) {
      out.value[i] = kNaN;
      out.outside[i] = true;
    }
    out.outside[index(Elastic::E)] = out.outside[index(Elastic::Nu)] = true;
    return;
  }
  Derived d;
  derive(number(youngModulus), number(poissonRatio), d);
  flag(d, out);
  for (int i = index(Elastic::G); i < kElasticCount; ++i) {
    out.defined[i] = d.defined[i];
    if (d.defined[i])
      out.value[i] = d.value[i].nearestFloat();
  }
}

}  // namespace mohr
