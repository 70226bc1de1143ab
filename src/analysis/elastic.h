#pragma once

#include "analysis/pass_formulas.h"
#include "analysis/tensor_kind.h"

namespace analysis {

// G = E / ((nu + 1) * 2), 2G = G + G, 1/(2G) = 0.5 / G; computed once per run.
struct ElasticModuli {
  Single shearModulus;
  Single twoG;
  Single halfInverseG;
};
ElasticModuli elasticModuli(Single youngModulus, Single poissonRatio);

// Lame's constant (E * nu) / ((1 + nu) * ((1 - nu) - nu)).
Single lameConstant(Single youngModulus, Single poissonRatio);

// Hooke's law on the pass-start copies, the way `hooke` goes: fills the
// symmetric `converted`.
void convertTensor(Hooke hooke, const PassStart& p, Single youngModulus, Single poissonRatio,
                   const ElasticModuli& moduli, Tensor3& converted);

}  // namespace analysis
