#pragma once

#include "numeric/matrix.h"

namespace mohr {

// The criteria of --yield and --strengths, in the table's order.
enum class Criterion { VonMises, Tresca, MaximumNormal, MohrCoulomb };
inline constexpr int kCriterionCount = 4;

const char* criterionName(Criterion criterion);  // "von Mises", "Tresca", ...
const char* criterionKey(Criterion criterion);   // "von_mises", "tresca", ...

struct Strengths {
  bool yield;  // --yield S
  float yieldStrength;
  bool tensionCompression;  // --strengths St,Sc
  float tensile;
  float compressive;  // a magnitude, > 0
};

// Factors of safety of a stress state (the diagonal and the entries above
// it, as the solver takes them; P1 >= P2 >= P3 its principal values), each
// the float nearest the exact value:
//   von Mises        S / sqrt(3 J2)
//   Tresca           S / (P1 - P3)
//   maximum normal   S / max(|P1|, |P3|)
//   Mohr-Coulomb     1 / (max(P1, 0) / St - min(P3, 0) / Sc)
// Infinity where the state has no part the criterion sees.
struct StrengthChecks {
  bool computed[kCriterionCount];
  float factor[kCriterionCount];
  // The smallest factors, all the criteria that give it.
  bool governing[kCriterionCount];
  // The lines drawn on the picture: the Tresca limit tau = S / 2; the
  // Mohr-Coulomb envelope tau = cohesion + slope sigma, tangent to the
  // circles of uniaxial tension St and compression Sc, with its friction
  // angle in degrees, asin((Sc - St) / (Sc + St)).
  float trescaLimit;
  float cohesion;
  float slope;
  float frictionAngle;
};

// For a tensor with an entry that is not finite, every factor is NaN.
void strengthChecks(const numeric::Tensor3& tensor, const Strengths& strengths,
                    StrengthChecks& out);

}  // namespace mohr
