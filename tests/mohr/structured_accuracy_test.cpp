// The companion's values against MPFR at 4096 bits over the structured corpus:
// every value the float nearest the exact one (half an ulp), no NaN where the
// exact value is finite, every quantity the state leaves undefined written as
// undefined. Repeated principal values are decided exactly in the reference
// too: the invariants, the deviator's and the discriminant fit 4096 bits. The
// corpus's size comes from MOHR_CORPUS_INPUTS, else the build's sample.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "mohr/accurate_values.h"
#include "mohr/geometry.h"
#include "mohr/widening.h"
#include "mpfr_real.h"
#include "structured_corpus.h"
#include "support/float_values.h"

namespace {

using mohr::AccurateValues;
using mohr::PanelValues;

constexpr mpfr_prec_t kBits = 4096;

using Real = mpfr_real::Real<kBits>;

struct Tally {
  const char* name;
  long compared = 0;
  long exact = 0;
  long nanWhereFinite = 0;
  long undefinedMissed = 0;  // undefined, written as a value
  long definedMissed = 0;    // defined, written as undefined
  double worst = 0.0;
};

struct Tallies {
  Tally all[32];
  int count = 0;
  Tally& of(const char* name) {
    for (int i = 0; i < count; ++i)
      if (std::strcmp(all[i].name, name) == 0)
        return all[i];
    all[count].name = name;
    return all[count++];
  }
};

// A reference value, or none when the state leaves it undefined.
struct Want {
  bool defined;
  Real value;
};

Want undefined() {
  return {false, Real(0.0)};
}
Want defined(const Real& x) {
  return {true, x};
}

std::string describe(const PanelValues& p) {
  std::string s;
  char text[40];
  float t[3][3];
  test_values::rowsOf(p.tensor, t);
  for (const auto& row : t)
    for (float x : row) {
      std::snprintf(text, sizeof text, "%.9g ", static_cast<double>(mohr::widen(x)));
      s += text;
    }
  s += "| ";
  for (float x : p.firstVector.component) {
    std::snprintf(text, sizeof text, "%.9g ", static_cast<double>(x));
    s += text;
  }
  s += "| ";
  for (float x : p.secondVector.component) {
    std::snprintf(text, sizeof text, "%.9g ", static_cast<double>(x));
    s += text;
  }
  std::snprintf(text, sizeof text, "| E %.9g nu %.9g", static_cast<double>(p.youngModulus),
                static_cast<double>(p.poissonRatio));
  return s + text;
}

// The exact eigenvalues: with c = 3 lambda, the deviator's y = c - I1 solves
// y^3 - 3 A y - B = 0 with A = I1^2 - 3 I2, B = 2 I1^3 - 9 I1 I2 + 27 I3, all
// exact at 4096 bits; 4 A^3 - B^2 = 0 decides a repeated value. Each c is
// num[k] / den, exact for repeated values and for a c that is a dyadic root
// (a rational value's c is one), so that every quantity below is rounded once
// from exact parts and a tie between two floats is seen as one.
struct Eigen {
  Real num[3];
  Real den;
  int repeated;  // 0: distinct, 2: P1 = P2, 3: P2 = P3, 4: all three
};

Eigen eigenvalues(const Real& i1, const Real& i2, const Real& i3) {
  Eigen e;
  const Real three(3.0), two(2.0);
  const Real a = i1 * i1 - three * i2;
  const Real b = (two * i1 * i1 * i1 - Real(9.0) * i1 * i2) + Real(27.0) * i3;
  const Real d = Real(4.0) * a * a * a - b * b;
  e.den = Real(1.0);
  if (sign(a) == 0) {
    e.repeated = 4;
    for (Real& v : e.num)
      v = i1;
    return e;
  }
  if (sign(d) == 0) {
    // y = B/A once and -B/(2A) twice, over the denominator 2A.
    e.den = two * a;
    const Real single = two * (i1 * a + b), twice = two * a * i1 - b;
    e.repeated = sign(b) > 0 ? 3 : 2;
    e.num[0] = sign(b) > 0 ? single : twice;
    e.num[1] = twice;
    e.num[2] = sign(b) > 0 ? twice : single;
    return e;
  }
  e.repeated = 0;
  const Real r = root(a);
  Real c = b / (two * a * r);
  if (mpfr_cmp_d(c.get(), 1.0) > 0)
    c = Real(1.0);
  if (mpfr_cmp_d(c.get(), -1.0) < 0)
    c = Real(-1.0);
  Real phi;
  mpfr_acos(phi.get(), c.get(), MPFR_RNDN);
  phi = phi / three;
  Real pi;
  mpfr_const_pi(pi.get(), MPFR_RNDN);
  const Real turn = two * pi / three;
  const Real angles[3] = {phi, phi - turn, phi + turn};
  for (int k = 0; k < 3; ++k) {
    Real cosine;
    mpfr_cos(cosine.get(), angles[k].get(), MPFR_RNDN);
    e.num[k] = i1 + two * r * cosine;
    // c as a multiple of 2^-149 (every entry is one): a root when
    // -c^3 + 3 I1 c^2 - 9 I2 c + 27 I3, exact here, is zero.
    Real snapped = e.num[k];
    mpfr_mul_2si(snapped.get(), snapped.get(), 149, MPFR_RNDN);
    mpfr_rint(snapped.get(), snapped.get(), MPFR_RNDN);
    mpfr_mul_2si(snapped.get(), snapped.get(), -149, MPFR_RNDN);
    // Only a root the closed form's digits agree with: another value's
    // root may be the nearest multiple of 2^-149 too.
    const Real& s = snapped;
    const Real p = ((three * i1 * s * s - s * s * s) - Real(9.0) * i2 * s) + Real(27.0) * i3;
    Real off = s - e.num[k];
    mpfr_abs(off.get(), off.get(), MPFR_RNDN);
    Real near = r;
    mpfr_mul_2si(near.get(), near.get(), -2000, MPFR_RNDN);
    if (sign(p) == 0 && mpfr_cmp(off.get(), near.get()) < 0)
      e.num[k] = s;
  }
  return e;
}

long corpusSize() {
  const char* n = std::getenv("MOHR_CORPUS_INPUTS");
  return n != nullptr ? std::atol(n) : MOHR_CORPUS_SAMPLE;
}

TEST(StructuredCorpus, EveryValueTheNearestFloatOrUndefined) {
  Tallies tallies;
  PanelValues panel;
  AccurateValues a;
  long reported = 0;
  const auto check = [&](const char* name, const mohr::Scalar& got, const Want& want,
                         const PanelValues& p) {
    Tally& t = tallies.of(name);
    ++t.compared;
    if (!want.defined) {
      if (got.defined) {
        ++t.undefinedMissed;
        if (reported++ < 20)
          ADD_FAILURE() << name << " is undefined, written " << got.value << " for " << describe(p);
      } else {
        ++t.exact;
      }
      return;
    }
    if (!got.defined) {
      ++t.definedMissed;
      t.worst = HUGE_VAL;
      if (reported++ < 20)
        ADD_FAILURE() << name << " written undefined, exact "
                      << mpfr_get_d(want.value.get(), MPFR_RNDN) << " for " << describe(p);
      return;
    }
    const float n = nearest(want.value);
    if (std::isnan(got.value) && !std::isnan(n))
      ++t.nanWhereFinite;
    const double off = ulpsOff(got.value, want.value);
    t.worst = std::max(t.worst, off);
    if (got.value == n) {
      ++t.exact;
    } else if (reported++ < 20) {
      ADD_FAILURE() << name << " " << got.value << " for " << n << " (" << off << " ulp) of "
                    << describe(p);
    }
  };
  const auto checkVector = [&](const char* name, const mohr::Vector& got, const Want(&want)[3],
                               const PanelValues& p) {
    for (int i = 0; i < 3; ++i)
      check(name, mohr::Scalar{got.defined, got.value[i]}, want[i], p);
  };

  const long inputs = corpusSize();
  for (long n = 0; n < inputs; ++n) {
    mohr_corpus::structuredInput(n, panel);
    mohr::computeAccurate(panel, a);
    float t[3][3];
    test_values::rowsOf(panel.tensor, t);
    const Real a11(t[0][0]), a22(t[1][1]), a33(t[2][2]), a12(t[0][1]), a13(t[0][2]), a23(t[1][2]);
    const Real zero(0.0), one(1.0), two(2.0), three(3.0);
    const Real i1 = (a11 + a22) + a33;
    const Real i2 = ((a11 * a22 + a22 * a33) + a33 * a11) - ((a12 * a12 + a23 * a23) + a13 * a13);
    const Real i3 =
        (((a11 * a22 * a33 + two * a12 * a23 * a13) - a11 * a23 * a23) - a22 * a13 * a13) -
        a33 * a12 * a12;
    const Real q = i1 / three;
    const Real b11 = a11 - q, b22 = a22 - q, b33 = a33 - q;
    const Real j2 =
        ((b11 * b11 + b22 * b22) + b33 * b33) / two + ((a12 * a12 + a13 * a13) + a23 * a23);
    const Real j3 =
        (((b11 * b22 * b33 + two * a12 * a23 * a13) - b11 * a23 * a23) - b22 * a13 * a13) -
        b33 * a12 * a12;
    const Eigen eigen = eigenvalues(i1, i2, i3);
    const Real* c = eigen.num;
    const Real den3 = three * eigen.den, den6 = Real(6.0) * eigen.den;
    Real e[3];
    for (int k = 0; k < 3; ++k) {
      e[k] = c[k] / den3;
      check("principal value", a.principal[k], defined(e[k]), panel);
    }
    // Differences of a repeated value are exactly zero. Each value over the
    // parts' common denominator, rounded once.
    const Real d12 = (c[0] - c[1]) / den3, d23 = (c[1] - c[2]) / den3, d13 = (c[0] - c[2]) / den3;
    check("principal shear", a.principalShear[0], defined((c[0] - c[1]) / den6), panel);
    check("principal shear", a.principalShear[1], defined((c[1] - c[2]) / den6), panel);
    check("principal shear", a.principalShear[2], defined((c[0] - c[2]) / den6), panel);
    // ci + cj = 3 I1 - ck, exact where ck is (the sum of an irrational pair).
    const Real sum = three * i1 * eigen.den;
    check("shear planes' normal", a.shearPlaneNormal[0], defined((sum - c[2]) / den6), panel);
    check("shear planes' normal", a.shearPlaneNormal[1], defined((sum - c[0]) / den6), panel);
    check("shear planes' normal", a.shearPlaneNormal[2], defined((sum - c[1]) / den6), panel);
    check("Tresca", a.tresca, defined(d13), panel);
    check("I1", a.i1, defined(i1), panel);
    check("I2", a.i2, defined(i2), panel);
    check("I3", a.i3, defined(i3), panel);
    check("J2", a.j2, defined((i1 * i1 - three * i2) / three), panel);
    check("J3", a.j3,
          defined(((two * i1 * i1 * i1 - Real(9.0) * i1 * i2) + Real(27.0) * i3) / Real(27.0)),
          panel);
    check("mean", a.mean, defined(q), panel);
    // From 3 J2 = I1^2 - 3 I2, exact here, each rounded once before its root:
    // a root that is a tie between two floats is seen as one.
    const Real a3 = i1 * i1 - three * i2, nine(9.0);
    const Real vonMises = root(a3);
    check("von Mises", a.vonMises, defined(vonMises), panel);
    check("octahedral shear", a.octahedralShear, defined(root(two * a3 / nine)), panel);
    check("octahedral shear strain", a.octahedralShearStrain, defined(root(Real(8.0) * a3 / nine)),
          panel);
    check("equivalent strain", a.equivalentStrain, defined(root(Real(4.0) * a3 / nine)), panel);
    Real triaxiality = root(i1 * i1 / (nine * a3));
    if (sign(i1) < 0)
      mpfr_neg(triaxiality.get(), triaxiality.get(), MPFR_RNDN);
    check("triaxiality", a.triaxiality, sign(vonMises) == 0 ? undefined() : defined(triaxiality),
          panel);
    check("Lode angle", a.lodeAngle,
          eigen.repeated == 4 ? undefined()
                              : defined(degrees(arcTangent2(root(three) * d23, d12 + d13))),
          panel);

    // The first direction: w = T v with all nine entries, n = v / |v|.
    const auto& v = panel.firstVector.component;
    const mpfr_real::Traction<kBits> traction = mpfr_real::traction<kBits>(t, v);
    const Real(&w)[3] = traction.s;
    const Real &wv = traction.sv, &vv = traction.vv, &ww = traction.ss;
    const bool firstExists = sign(vv) != 0;
    const Real normal = firstExists ? wv / vv : zero;
    Real rest(0.0);
    for (int i = 0; i < 3; ++i) {
      const Real u = w[i] - normal * Real(v[i]);
      rest = rest + u * u;
    }
    check("first normal", a.firstNormal, firstExists ? defined(normal) : undefined(), panel);
    check("first shear", a.firstShear, firstExists ? defined(root(rest / vv)) : undefined(), panel);
    check("first magnitude", a.firstMagnitude, firstExists ? defined(root(ww / vv)) : undefined(),
          panel);

    // The second direction on diag(P1, P2, P3).
    const auto& m = panel.secondVector.component;
    Real mm(0.0), pm(0.0);
    Real m2[3];
    for (int i = 0; i < 3; ++i) {
      m2[i] = Real(m[i]) * Real(m[i]);
      mm = mm + m2[i];
      pm = pm + c[i] * m2[i];
    }
    // Two equal weights: wi ci + wj cj = wi (3 I1 - ck), exact where ck is;
    // three: w 3 I1.
    for (int k = 0; k < 3; ++k) {
      const int i = (k + 1) % 3, j = (k + 2) % 3;
      if (mpfr_equal_p(m2[i].get(), m2[j].get()))
        pm = mpfr_equal_p(m2[k].get(), m2[i].get()) ? m2[k] * sum
                                                    : m2[k] * c[k] + m2[i] * (sum - c[k]);
    }
    Real pairs(0.0);
    for (int i = 0; i < 3; ++i)
      for (int j = i + 1; j < 3; ++j) {
        const Real d = c[i] - c[j];
        pairs = pairs + d * d * Real(m[i]) * Real(m[i]) * Real(m[j]) * Real(m[j]);
      }
    const bool secondExists = sign(mm) != 0;
    check("second normal", a.secondNormal, secondExists ? defined(pm / (den3 * mm)) : undefined(),
          panel);
    check("second shear", a.secondShear,
          secondExists ? defined(root(pairs / (den3 * den3 * mm * mm))) : undefined(), panel);

    const Real young(panel.youngModulus), nu(panel.poissonRatio);
    const Real onePlus = one + nu, oneMinus = one - two * nu;
    check("G", a.shearModulus, sign(onePlus) == 0 ? undefined() : defined(young / (two * onePlus)),
          panel);
    check("lambda", a.lame,
          sign(onePlus) == 0 || sign(oneMinus) == 0 ? undefined()
                                                    : defined(young * nu / (onePlus * oneMinus)),
          panel);
    check("K", a.bulkModulus,
          sign(oneMinus) == 0 ? undefined() : defined(young / (three * oneMinus)), panel);

    // Directions of values that are not repeated: the largest cross product
    // of two rows of T - P 1, turned as ours is; their angles; the planes of
    // maximum shear where n1 and n3 both exist.
    Want direction[3][3];
    bool exists[3];
    for (int k = 0; k < 3; ++k) {
      exists[k] = !(eigen.repeated == 4 || (eigen.repeated == 2 && k < 2) ||
                    (eigen.repeated == 3 && k > 0));
      if (!exists[k]) {
        for (auto& c : direction[k])
          c = undefined();
        continue;
      }
      // den3 (T - lambda 1), exact.
      const Real rows[3][3] = {{den3 * a11 - c[k], den3 * a12, den3 * a13},
                               {den3 * a12, den3 * a22 - c[k], den3 * a23},
                               {den3 * a13, den3 * a23, den3 * a33 - c[k]}};
      Real best[3];
      nullDirection(rows, best);
      Real towards(0.0);
      for (int i = 0; i < 3; ++i) {
        towards = towards + best[i] * Real(a.direction[k].defined ? a.direction[k].value[i] : 0.0f);
      }
      for (int i = 0; i < 3; ++i)
        direction[k][i] = defined(sign(towards) < 0 ? zero - best[i] : best[i]);
    }
    for (int k = 0; k < 3; ++k) {
      checkVector("direction", a.direction[k], direction[k], panel);
      Want angle[3];
      for (int i = 0; i < 3; ++i) {
        if (!exists[k]) {
          angle[i] = undefined();
          continue;
        }
        const Real& c = direction[k][i].value;
        const Real s = root(direction[k][(i + 1) % 3].value * direction[k][(i + 1) % 3].value +
                            direction[k][(i + 2) % 3].value * direction[k][(i + 2) % 3].value);
        angle[i] = defined(degrees(arcTangent2(s, c)));
      }
      checkVector("angle", a.angle[k], angle, panel);
    }
    Want planeA[3], planeB[3];
    const Real half = root(Real(0.5));
    for (int i = 0; i < 3; ++i) {
      const bool both = exists[0] && exists[2];
      planeA[i] =
          both ? defined((direction[0][i].value + direction[2][i].value) * half) : undefined();
      planeB[i] =
          both ? defined((direction[0][i].value - direction[2][i].value) * half) : undefined();
    }
    checkVector("max shear plane normal", a.maximumShearNormal[0], planeA, panel);
    checkVector("max shear plane normal", a.maximumShearNormal[1], planeB, panel);
  }

  long compared = 0, exact = 0;
  std::printf("%ld inputs\n%-24s %9s %10s %9s %6s %6s %12s\n", inputs, "quantity", "compared",
              "exact %", "NaN", "undef", "lost", "worst ulp");
  for (int i = 0; i < tallies.count; ++i) {
    const Tally& t = tallies.all[i];
    compared += t.compared;
    exact += t.exact;
    std::printf("%-24s %9ld %10.5f %9ld %6ld %6ld %12.4g\n", t.name, t.compared,
                100.0 * static_cast<double>(t.exact) / static_cast<double>(t.compared),
                t.nanWhereFinite, t.undefinedMissed, t.definedMissed, t.worst);
  }
  std::printf("all %ld values, %.5f %% at the exact rounding\n", compared,
              100.0 * static_cast<double>(exact) / static_cast<double>(compared));
  EXPECT_EQ(exact, compared);
}

}  // namespace
