#include "analysis/elastic.h"

namespace analysis {

// Nothing is tested before use: nu = -1 makes G infinite, E = 0 makes
// halfInverseG infinite, and those values are reported as they come.
ElasticModuli elasticModuli(Single youngModulus, Single poissonRatio) {
  ElasticModuli moduli;
  moduli.shearModulus = youngModulus / ((poissonRatio + 1.0f) * 2.0f);
  moduli.twoG = moduli.shearModulus + moduli.shearModulus;
  moduli.halfInverseG = 0.5f / moduli.shearModulus;
  return moduli;
}

// Infinite for nu = 0.5 (NaN when E * nu is zero too).
Single lameConstant(Single youngModulus, Single poissonRatio) {
  return (youngModulus * poissonRatio) /
         ((1.0f + poissonRatio) * ((1.0f - poissonRatio) - poissonRatio));
}

// Shear entries are tensor components on both sides: strain = stress / (2G).
void convertTensor(Hooke hooke, const PassStart& p, Single youngModulus, Single poissonRatio,
                   const ElasticModuli& moduli, Tensor3& converted) {
  Tensor3& c = converted;
  const Single nu = poissonRatio;
  Single shearFactor;
  if (hooke == Hooke::StrainFromStress) {
    const Single r = 1.0f / youngModulus;
    c(1, 1) = (p.t11 - nu * p.sumT22T33) * r;
    c(2, 2) = (p.t22 - nu * (p.t11 + p.t33)) * r;
    c(3, 3) = (p.t33 - nu * p.sumT11T22) * r;
    shearFactor = moduli.halfInverseG;
  } else {
    const Single lambdaI1 = lameConstant(youngModulus, poissonRatio) * p.firstInvariant;
    c(1, 1) = p.t11 * moduli.twoG + lambdaI1;
    c(2, 2) = p.t22 * moduli.twoG + lambdaI1;
    c(3, 3) = p.t33 * moduli.twoG + lambdaI1;
    shearFactor = moduli.twoG;
  }
  c(1, 2) = p.t12 * shearFactor;
  c(1, 3) = p.t13 * shearFactor;
  c(2, 3) = p.t23 * shearFactor;
  c(2, 1) = c(1, 2);
  c(3, 1) = c(1, 3);
  c(3, 2) = c(2, 3);
}

}  // namespace analysis
