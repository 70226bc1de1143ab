#pragma once

#include "analysis/pass_formulas.h"
#include "analysis/tensor_kind.h"

namespace analysis {

// G = E / ((nu + 1) * 2), 2G = G + G, 1/(2G) = 0.5 / G; computed once per run.
struct ElasticModuli {
  float shearModulus;
  float twoG;
  float halfInverseG;
};
ElasticModuli elasticModuli(float youngModulus, float poissonRatio);

// Lame's constant (E * nu) / ((1 + nu) * ((1 - nu) - nu)).
float lameConstant(float youngModulus, float poissonRatio);

// Hooke's law on the pass-start copies, the way `hooke` goes: fills the
// symmetric `converted`.
void convertTensor(Hooke hooke, const PassStart& p, float youngModulus, float poissonRatio,
                   const ElasticModuli& moduli, Tensor3& converted);

}  // namespace analysis
