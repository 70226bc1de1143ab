/*
 * Makes test panels that sit on or near the special cases of a stress tensor, each from its index
 * alone. The index seeds a generator and, modulo kFamilies, picks the recipe that fills a double
 * matrix. That matrix is rounded to float and mirrored into the panel, one entry may then be made
 * asymmetric, and the elastic constants come last. All draws share one stream, so adding, removing
 * or moving one changes whatever the same input draws after it.
 */
#include "structured_corpus.h"

#include <cmath>
#include <cstdint>
#include <iterator>

#include "input_panel.h"

namespace mohr_corpus {

// The order is that of the switch in structuredInput, whose return value indexes this table.
const Family kFamilyNames[kFamilies] = {
    {"small-integer matrix"},    {"a*1 + b*u*u'"},
    {"Q' diag(a, a(1+d), b) Q"}, {"x*1 + small off-diagonals"},
    {"perturbed double root"},   {"mixed magnitudes"},
    {"subnormal entries"},       {"principal axes, both directions on them"},
    {"textbook states"},
};

namespace {

// xorshift64*, seeded per input so that any input can be made alone.
struct Random {
  std::uint64_t state;
  // The multiplier is odd, so distinct indices start from distinct states.
  explicit Random(long index)
      : state(0x9E3779B97F4A7C15ull ^ (static_cast<std::uint64_t>(index) * 0xD1B54A32D192ED03ull)) {
    for (int i = 0; i < 4; ++i)
      next();
  }
  std::uint64_t next() {
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return state * 2685821657736338717ull;
  }
  // The top 53 bits fit a double exactly, so the result lies in [0, 1) and never reaches 1.
  double unit() { return static_cast<double>(next() >> 11) * 0x1p-53; }
  // Needs n > 0, since the remainder divides by it.
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
  int between(int low, int high) { return low + below(high - low + 1); }
  // Uniform in the logarithm, so each decade is equally likely; both bounds must be positive.
  double logUniform(double low, double high) {
    return std::exp(std::log(low) + unit() * (std::log(high) - std::log(low)));
  }
  double sign() { return below(2) == 0 ? 1.0 : -1.0; }
};

// Reads only the entries of m with row <= column, so recipes may leave the lower half unset:
// tensor(3, 1) takes m[0][2]. Rounding to float happens here, once for both halves, which keeps
// them equal bit for bit.
void setSymmetric(mohr::PanelValues& p, const double m[3][3]) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      p.tensor(i + 1, j + 1) = static_cast<float>(m[i <= j ? i : j][i <= j ? j : i]);
}

// A random rotation from a unit quaternion.
void rotation(Random& r, double q[3][3]) {
  double w = r.unit() - 0.5, x = r.unit() - 0.5, y = r.unit() - 0.5, z = r.unit() - 0.5;
  const double n = std::sqrt(w * w + x * x + y * y + z * z);
  w /= n, x /= n, y /= n, z /= n;
  const double m[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)},
                          {2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)},
                          {2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      q[i][j] = m[i][j];
}

// Q' diag(d) Q.
void rotated(const double q[3][3], const double (&d)[3], double m[3][3]) {
  // Row k of q is the principal direction that belongs to d[k].
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      m[i][j] = 0.0;
      for (int k = 0; k < 3; ++k)
        m[i][j] += q[k][i] * d[k] * q[k][j];
    }
}

void smallVector(Random& r, float (&v)[3], int range) {
  for (float& x : v)
    x = static_cast<float>(r.between(-range, range));
  // A zero vector has no direction, so one component is set to 1.
  if (v[0] == 0.0f && v[1] == 0.0f && v[2] == 0.0f)
    v[r.below(3)] = 1.0f;
}

// Textbook states: the shapes teaching uses, at several scales.
constexpr float kTextbook[][3][3] = {
    {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}},
    {{0, 40, 40}, {40, 0, 40}, {40, 40, 0}},
    {{7, 0, 0}, {0, 7, 0}, {0, 0, 7}},
    {{100, 0, 0}, {0, 0, 0}, {0, 0, 0}},
    {{0, 60, 0}, {60, 0, 0}, {0, 0, 0}},
    {{5, 0, 0}, {0, 5, 0}, {0, 0, -1}},
    {{9, 0, 0}, {0, -3, 0}, {0, 0, -3}},
    {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
    {{2, 1, 0}, {1, 2, 0}, {0, 0, 3}},
    {{231, 0, 51}, {0, 214, -7e-15f}, {51, -7e-15f, 367}},
    {{1, 5.6e-19f, 0}, {5.6e-19f, 1, 0}, {0, 0, 1}},
    {{1, 8.77e-11f, 0}, {8.77e-11f, 1, 0}, {0, 0, 1}},
    {{-35, 0, 0}, {0, -35, 0}, {0, 0, -35}},
    {{3, 1, 1}, {1, 3, 1}, {1, 1, 3}},
    {{1, 0, 0}, {0, 0x1p-25f, 0}, {0, 0, 0}},
    {{50, 20, -10}, {20, 30, 0}, {-10, 0, 40}},
};

}  // namespace

int structuredInput(long index, mohr::PanelValues& p) {
  Random r(index);
  // Overwrites the whole panel, so nothing of an earlier input in a reused p survives.
  p = mohr_test::inputPanel();
  const int family = static_cast<int>(index % kFamilies);
  double m[3][3] = {};
  double q[3][3];
  float* first = p.firstVector.component;
  float* second = p.secondVector.component;
  // Drawn for every family, even where a recipe below replaces them.
  smallVector(r, p.firstVector.component, 3);
  smallVector(r, p.secondVector.component, 3);
  switch (family) {
    case 0: {  // small integers: repeated values are frequent and exact
      const int range = r.between(1, 3);
      for (int i = 0; i < 3; ++i)
        for (int j = i; j < 3; ++j)
          m[i][j] = r.between(-range, range);
      break;
    }
    // With alpha 2, beta 3 and u = (1, 1, 0) the value along u is 2 + 3 * 2 = 8, and 2 is the
    // double one. Entries stay within 9 + 4 * 4 = 25, exact in float.
    case 1: {  // alpha 1 + beta u u': a double value alpha, its single one along u
      const double alpha = r.between(-9, 9), beta = r.between(-4, 4);
      float u[3];
      smallVector(r, u, 2);
      for (int i = 0; i < 3; ++i)
        for (int j = i; j < 3; ++j)
          m[i][j] =
              (i == j ? alpha : 0.0) + beta * static_cast<double>(u[i]) * static_cast<double>(u[j]);
      // Along u the traction is parallel to the direction, so the exact shear is zero while the
      // tensor stays symmetric.
      if (r.below(2) == 0)
        for (int i = 0; i < 3; ++i)
          first[i] = u[i];
      break;
    }
    case 2: {  // nearly repeated: relative gap delta from 1e-30 to 1e-1
      rotation(r, q);
      const double a = r.sign() * r.logUniform(1e-3, 1e3);
      const double delta = r.sign() * r.logUniform(1e-30, 1e-1);
      // One time in four all three values lie close together.
      const double b = r.below(4) == 0 ? a : r.sign() * r.logUniform(1e-3, 1e3);
      const double d[3] = {a, a * (1 + delta), b};
      rotated(q, d, m);
      break;
    }
    case 3: {  // near hydrostatic
      const double x = r.sign() * r.logUniform(1e-6, 1e6);
      const double size = r.logUniform(1e-30, 1e-6);
      for (int i = 0; i < 3; ++i)
        for (int j = i; j < 3; ++j)
          m[i][j] = i == j ? x : x * size * (r.unit() * 2 - 1) * (r.below(3) == 0 ? 0 : 1);
      break;
    }
    case 4: {  // an exact double root, one entry moved by a few ulps
      const double alpha = r.between(-20, 20), beta = r.between(-6, 6);
      float u[3];
      smallVector(r, u, 3);
      for (int i = 0; i < 3; ++i)
        for (int j = i; j < 3; ++j)
          m[i][j] =
              (i == j ? alpha : 0.0) + beta * static_cast<double>(u[i]) * static_cast<double>(u[j]);
      // Taking j >= i keeps the moved entry in the half that setSymmetric reads.
      const int i = r.below(3), j = r.between(i, 2);
      // Held as a float so that nextafter moves by float ulps; a step from zero gives 2^-149. Each
      // step draws its own direction, so two steps may cancel.
      float e = static_cast<float>(m[i][j]);
      for (int steps = r.between(1, 3); steps > 0; --steps)
        e = std::nextafter(e, r.below(2) == 0 ? INFINITY : -INFINITY);
      m[i][j] = static_cast<double>(e);
      break;
    }
    // Each entry fits a float, but a product of three can reach 1e90, far beyond float's range.
    case 5: {  // mixed magnitudes 1e-30 to 1e30
      for (int i = 0; i < 3; ++i)
        for (int j = i; j < 3; ++j)
          m[i][j] = r.below(5) == 0 ? 0.0 : r.sign() * r.logUniform(1e-30, 1e30);
      break;
    }
    case 6: {  // subnormal entries, alone or beside normal ones
      for (int i = 0; i < 3; ++i)
        for (int j = i; j < 3; ++j) {
          const int kind = r.below(3);
          // The first kind is a whole multiple of 2^-149, exact as a float; the second straddles
          // the smallest normal float, about 1.18e-38.
          m[i][j] = kind == 0   ? std::ldexp(static_cast<double>(r.between(-64, 64)), -149)
                    : kind == 1 ? r.sign() * r.logUniform(1e-45, 1e-36)
                                : (r.below(2) == 0 ? 0.0 : r.sign() * r.logUniform(1e-38, 1e-30));
        }
      break;
    }
    case 7: {  // principal axes: diagonal, values equal at times, directions on axes
      // Each diagonal entry takes values[0] one time in three, which gives equal pairs and
      // triples.
      const double values[3] = {static_cast<double>(r.between(-5, 5)), 0, 0};
      for (int i = 0; i < 3; ++i)
        m[i][i] = r.below(3) == 0 ? values[0] : r.sign() * r.logUniform(1e-3, 1e3);
      if (r.below(2) == 0) {  // or a block: one axis decoupled
        m[0][1] = r.sign() * r.logUniform(1e-3, 1e3);
      }
      for (int i = 0; i < 3; ++i) {
        // The axis is drawn anew for each component, so this loop may set none or several; the
        // assignment after it ensures a nonzero vector.
        first[i] = i == r.below(3) ? 1.0f : 0.0f;
        second[i] = 0.0f;
      }
      first[r.below(3)] = 1.0f;
      second[r.below(3)] = r.below(2) == 0 ? 1.0f : -2.0f;
      break;
    }
    default: {  // textbook states, scaled by a power of two
      const auto& t = kTextbook[r.below(static_cast<int>(std::size(kTextbook)))];
      // A power of two keeps the entries' ratios exact unless one falls into the subnormals, as
      // the smallest off-diagonals can.
      const int shift = r.below(3) == 0 ? r.between(-100, 100) : 0;
      for (int i = 0; i < 3; ++i)
        for (int j = i; j < 3; ++j)
          m[i][j] = std::ldexp(static_cast<double>(t[i][j]), shift);
      break;
    }
  }
  setSymmetric(p, m);
  // Must follow setSymmetric, which would overwrite the entry; the upper half stays as it was.
  if (r.below(8) == 0)  // not symmetric: the traction takes all nine entries
    p.tensor(3, 1) = p.tensor(1, 3) + p.tensor(2, 2);
  // E and nu, the impossible ratios 0.5 and -1 among them.
  p.youngModulus = static_cast<float>(r.logUniform(1e3, 3e11));
  // Both special ratios are exact in float, so 1 - 2 nu or 1 + nu is exactly zero, each for one
  // input in twelve on average.
  const int kind = r.below(12);
  p.poissonRatio = kind == 0 ? 0.5f : kind == 1 ? -1.0f : static_cast<float>(r.unit() * 0.49);
  return family;
}

}  // namespace mohr_corpus
