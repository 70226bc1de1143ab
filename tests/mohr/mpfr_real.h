#pragma once

// The reference arithmetic of the companion's accuracy tests: an MPFR number
// of a fixed precision, every operation rounded to nearest, and the distance
// of a float from an exact value in ulps.
#include <mpfr.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "mohr/widening.h"

namespace mpfr_real {

template <mpfr_prec_t Bits>
class Real {
 public:
  Real() { mpfr_init2(v_, Bits); }
  explicit Real(double x) : Real() { mpfr_set_d(v_, x, MPFR_RNDN); }
  // The float's exact value, a subnormal one too whatever the mode.
  explicit Real(float x) : Real() { mpfr_set_d(v_, mohr::widen(x), MPFR_RNDN); }
  Real(const Real& o) : Real() { mpfr_set(v_, o.v_, MPFR_RNDN); }
  Real& operator=(const Real& o) {
    mpfr_set(v_, o.v_, MPFR_RNDN);
    return *this;
  }
  ~Real() { mpfr_clear(v_); }
  mpfr_ptr get() { return v_; }
  mpfr_srcptr get() const { return v_; }

 private:
  mpfr_t v_;
};

template <mpfr_prec_t B, int (*operation)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t)>
Real<B> apply(const Real<B>& a, const Real<B>& b) {
  Real<B> r;
  operation(r.get(), a.get(), b.get(), MPFR_RNDN);
  return r;
}
template <mpfr_prec_t B, int (*operation)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t)>
Real<B> apply(const Real<B>& a) {
  Real<B> r;
  operation(r.get(), a.get(), MPFR_RNDN);
  return r;
}

template <mpfr_prec_t B>
Real<B> operator+(const Real<B>& a, const Real<B>& b) {
  return apply<B, mpfr_add>(a, b);
}
template <mpfr_prec_t B>
Real<B> operator-(const Real<B>& a, const Real<B>& b) {
  return apply<B, mpfr_sub>(a, b);
}
template <mpfr_prec_t B>
Real<B> operator*(const Real<B>& a, const Real<B>& b) {
  return apply<B, mpfr_mul>(a, b);
}
template <mpfr_prec_t B>
Real<B> operator/(const Real<B>& a, const Real<B>& b) {
  return apply<B, mpfr_div>(a, b);
}
template <mpfr_prec_t B>
Real<B> arcTangent2(const Real<B>& y, const Real<B>& x) {
  return apply<B, mpfr_atan2>(y, x);
}
template <mpfr_prec_t B>
Real<B> root(const Real<B>& a) {
  return apply<B, mpfr_sqrt>(a);
}
template <mpfr_prec_t B>
Real<B> arcCosine(const Real<B>& a) {
  return apply<B, mpfr_acos>(a);
}
template <mpfr_prec_t B>
Real<B> cosine(const Real<B>& a) {
  return apply<B, mpfr_cos>(a);
}
template <mpfr_prec_t B>
Real<B> degrees(const Real<B>& radians) {
  Real<B> pi;
  mpfr_const_pi(pi.get(), MPFR_RNDN);
  return radians * Real<B>(180.0) / pi;
}
template <mpfr_prec_t B>
int sign(const Real<B>& a) {
  return mpfr_sgn(a.get());
}

// s = T v with all nine entries of T, and the sums s . v, v . v and s . s.
template <mpfr_prec_t B>
struct Traction {
  Real<B> s[3];
  Real<B> sv, vv, ss;
};
template <mpfr_prec_t B>
Traction<B> traction(const float (&t)[3][3], const float (&v)[3]) {
  Traction<B> r{
      {Real<B>(0.0), Real<B>(0.0), Real<B>(0.0)}, Real<B>(0.0), Real<B>(0.0), Real<B>(0.0)};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j)
      r.s[i] = r.s[i] + Real<B>(t[i][j]) * Real<B>(v[j]);
    r.sv = r.sv + r.s[i] * Real<B>(v[i]);
    r.vv = r.vv + Real<B>(v[i]) * Real<B>(v[i]);
    r.ss = r.ss + r.s[i] * r.s[i];
  }
  return r;
}

// The unit vector that a singular symmetric matrix takes to zero: the longest
// cross product of two of its rows, made unit (its sense is the products').
template <mpfr_prec_t B>
void nullDirection(const Real<B> (&rows)[3][3], Real<B> (&unit)[3]) {
  Real<B> bestLength(-1.0);
  for (int x = 0; x < 3; ++x)
    for (int y = x + 1; y < 3; ++y) {
      const Real<B> c[3] = {rows[x][1] * rows[y][2] - rows[x][2] * rows[y][1],
                            rows[x][2] * rows[y][0] - rows[x][0] * rows[y][2],
                            rows[x][0] * rows[y][1] - rows[x][1] * rows[y][0]};
      const Real<B> length = (c[0] * c[0] + c[1] * c[1]) + c[2] * c[2];
      if (mpfr_cmp(length.get(), bestLength.get()) > 0) {
        bestLength = length;
        for (int i = 0; i < 3; ++i)
          unit[i] = c[i];
      }
    }
  const Real<B> length = root(bestLength);
  for (Real<B>& component : unit)
    component = component / length;
}

// The float nearest the exact value, subnormal ones included, infinite past
// the largest float's rounding range.
template <mpfr_prec_t B>
float nearest(const Real<B>& exact) {
  if (mpfr_nan_p(exact.get()))
    return NAN;
  // 2^-150 and below round to 0 (the tie at 2^-150 to even, 0); 2^128 and
  // above, what rounds to it at 24 bits, to infinity.
  mpfr_t f, limit;
  mpfr_init2(f, 24);
  mpfr_init2(limit, 2);
  mpfr_set(f, exact.get(), MPFR_RNDN);
  mpfr_set_ui_2exp(limit, 1, -150, MPFR_RNDN);
  const bool underflows = mpfr_cmpabs(exact.get(), limit) <= 0;
  mpfr_set_ui_2exp(limit, 1, 128, MPFR_RNDN);
  const bool overflows = mpfr_inf_p(f) || mpfr_cmpabs(f, limit) >= 0;
  mpfr_clear(limit);
  float result;
  if (underflows) {
    result = 0.0f;
  } else if (overflows) {
    result = INFINITY;
  } else {
    long exponent = 0;
    (void)mpfr_get_d_2exp(&exponent, f, MPFR_RNDN);  // |f| in [2^(e-1), 2^e)
    // Below 2^-126 the float's last place is 2^-149: round there once more,
    // from the exact value.
    const long place = std::max(exponent - 24, -149L);
    mpfr_t scaled;
    mpfr_init2(scaled, mpfr_get_prec(exact.get()));
    mpfr_mul_2si(scaled, exact.get(), -place, MPFR_RNDN);
    mpfr_rint(scaled, scaled, MPFR_RNDN);
    mpfr_abs(scaled, scaled, MPFR_RNDN);
    const double units = mpfr_get_d(scaled, MPFR_RNDN);  // at most 2^24, exact
    mpfr_clear(scaled);
    // A subnormal from its bits: the tests' mode would flush a conversion.
    result = place == -149 && units < 0x1p23
                 ? std::bit_cast<float>(static_cast<std::uint32_t>(units))
                 : static_cast<float>(std::ldexp(units, static_cast<int>(place)));
  }
  mpfr_clear(f);
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(result);
  return std::bit_cast<float>(sign(exact) < 0 ? bits | 0x80000000u : bits);
}

// |got - exact| over the ulp of the float nearest exact (2^-149 at zero);
// infinite for a NaN, or where either is not finite and they differ.
template <mpfr_prec_t B>
double ulpsOff(float got, const Real<B>& exact) {
  const float n = nearest(exact);
  if (std::isnan(got))
    return HUGE_VAL;
  if (!std::isfinite(n) || !std::isfinite(got))
    return got == n ? 0.0 : HUGE_VAL;
  int exponent = 0;
  std::frexp(mohr::widen(n), &exponent);
  const bool zero = (std::bit_cast<std::uint32_t>(n) & 0x7FFFFFFFu) == 0;  // not a subnormal
  const int ulpExponent = zero ? -149 : std::max(exponent - 24, -149);
  Real<B> difference = Real<B>(got) - exact;
  mpfr_abs(difference.get(), difference.get(), MPFR_RNDN);
  mpfr_mul_2si(difference.get(), difference.get(), -ulpExponent, MPFR_RNDN);
  return mpfr_get_d(difference.get(), MPFR_RNDN);
}

}  // namespace mpfr_real
