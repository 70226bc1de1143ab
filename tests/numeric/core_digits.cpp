// Prints, as hexadecimal bit patterns, everything the solver, the analysis
// pass and the elastic conversion compute for a fixed set of tensors, one
// line per tensor. Two builds (other optimisation, other compiler) agree when
// their outputs are identical. Run with standard input from /dev/null: the
// tensor with a NaN makes the solver pause.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>

#include "analysis/elastic.h"
#include "analysis/pass_formulas.h"
#include "numeric/jacobi.h"
#include "startup/fp_mode.h"
#include "support/float_values.h"

namespace {

using test_values::byRows;

using analysis::Tensor3;
using analysis::Vector3;

// The sign and payload of a NaN that arithmetic produces are unspecified, and
// compilers differ in them; the report writes every NaN the same way.
void put(float f) {
  if (std::isnan(f)) {
    std::printf(" NaN");
  } else {
    std::printf(" %08X", static_cast<unsigned>(std::bit_cast<std::uint32_t>(f)));
  }
}

void put(const Vector3& v) {
  for (int i = 1; i <= 3; ++i)
    put(v(i));
}

void put(const analysis::DirectionParts& parts) {
  put(parts.magnitude);
  put(parts.normal);
  put(parts.shear);
  put(parts.gamma);
}

// One analysis pass and both conversions, as the run sequence strings them.
void analyse(Tensor3 t, const Vector3& first, const Vector3& second, float e, float nu) {
  Vector3 n;
  analysis::unitVector(first, n);
  put(n);
  const analysis::PassStart start = analysis::takePassStart(t);
  Vector3 s;
  analysis::matrixProduct(t, n, s);
  put(s);
  put(analysis::directionParts(s, n));
  const analysis::Polynomial poly = analysis::characteristicPolynomial(start);
  put(poly.firstInvariant);
  put(poly.c2);
  put(poly.c3);

  Vector3 d;
  Tensor3 v;
  // The run's pause follows sweeps that do not converge, its message among
  // the digits.
  if (!numeric::jacobiSweeps(t, d, v))
    numeric::pauseForNoConvergence();
  put(d);
  for (int j = 1; j <= 3; ++j) {
    for (int i = 1; i <= 3; ++i)
      put(v(i, j));
  }
  put(t(1, 2));
  put(t(1, 3));
  put(t(2, 3));
  const analysis::PrincipalOrder order = analysis::orderPrincipalValues(d);
  std::printf(" %d%d%d", order.largest, order.middle, order.smallest);
  const std::int32_t index[3] = {order.largest, order.middle, order.smallest};
  for (const std::int32_t k : index) {
    float angle[3];
    analysis::directionAngles(v, k, angle);
    for (const float a : angle)
      put(a);
  }
  const float p1 = d(order.largest);
  const float p2 = d(order.middle);
  const float p3 = d(order.smallest);
  put(analysis::maximumShear(p1, p3));
  analysis::setPrincipalTensor(t, p1, p2, p3);
  Vector3 m;
  analysis::unitVector(second, m);
  analysis::matrixProduct(t, m, s);
  put(m);
  put(analysis::directionParts(s, m));

  const analysis::ElasticModuli moduli = analysis::elasticModuli(e, nu);
  put(moduli.shearModulus);
  put(moduli.twoG);
  put(moduli.halfInverseG);
  put(analysis::lameConstant(e, nu));
  for (const analysis::Hooke hooke :
       {analysis::Hooke::StrainFromStress, analysis::Hooke::StressFromStrain}) {
    Tensor3 c{};
    analysis::convertTensor(hooke, start, e, nu, moduli, c);
    for (int j = 1; j <= 3; ++j) {
      for (int i = 1; i <= 3; ++i)
        put(c(i, j));
    }
  }
  std::printf("\n");
}

float uniform(std::mt19937& engine) {
  return static_cast<float>(static_cast<std::int32_t>(engine() >> 8) - (1 << 23)) * 0x1p-23f;
}

}  // namespace

int main() {
  startup::setFloatingPointMode();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Vector3 first{{1.0f, 2.0f, 3.0f}};
  const Vector3 second{{-0.3f, 0.9f, 0.1f}};
  const struct {
    float t[3][3];
    float e, nu;
  } fixed[] = {
      {{{1.0f, 0.3f, 0.0f}, {0.3f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}, 200.0f, 0.25f},
      {{{100.0f, 40.0f, -30.0f}, {40.0f, -60.0f, 25.0f}, {-30.0f, 25.0f, 80.0f}}, 210000.0f, 0.3f},
      {{{1.1f, 0.7f, -1.9f}, {-4.0f, -2.3f, 2.9f}, {6.0f, 7.0f, 3.7f}}, 70000.0f, 0.33f},
      {{{3.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}, 1.0f, 0.0f},
      {{{5.0f, 1e-4f, 2e-4f}, {1e-4f, 5.0f, -1e-4f}, {2e-4f, -1e-4f, 5.0f}}, 3.0f, 0.5f},
      {{{1.2e-3f, 4.5e-4f, 0.0f}, {4.5e-4f, -8.0e-4f, 1.0e-4f}, {0.0f, 1.0e-4f, 3.0e-4f}},
       2.1e11f,
       0.29f},
      {{{2.0e30f, 1.0e29f, 3.0e28f}, {1.0e29f, -1.0e30f, 5.0e29f}, {3.0e28f, 5.0e29f, 4.0e29f}},
       1.0e6f,
       -1.0f},
      {{{1.0f, nan, 0.5f}, {nan, 2.0f, 0.25f}, {0.5f, 0.25f, 3.0f}}, 0.0f, 0.2f},
  };
  for (const auto& f : fixed)
    analyse(byRows(f.t), first, second, f.e, f.nu);

  std::mt19937 engine(8u);
  for (int n = 0; n < 2000; ++n) {
    Tensor3 t{};
    const float scale = std::ldexp(1.0f, static_cast<int>(engine() % 41) - 20);
    for (int j = 1; j <= 3; ++j) {
      for (int i = 1; i <= 3; ++i)
        t(i, j) = uniform(engine) * scale;
    }
    for (int j = 1; j <= 3; ++j) {
      for (int i = j + 1; i <= 3; ++i) {
        if (n % 4 != 0)
          t(i, j) = t(j, i);  // every fourth tensor not symmetric
      }
    }
    const Vector3 a{{uniform(engine), uniform(engine), uniform(engine)}};
    const Vector3 b{{uniform(engine), uniform(engine), uniform(engine)}};
    const float mantissa = 1.0f + 0.5f * uniform(engine);  // drawn first, then the exponent
    const float e = std::ldexp(mantissa, static_cast<int>(engine() % 41));
    const float nu = 0.45f * uniform(engine);
    analyse(t, a, b, e, nu);
  }
}
