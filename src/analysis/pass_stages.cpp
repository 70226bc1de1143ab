/*
 * Each function computes one stage of a pass and returns it in a struct, while the tensor itself
 * is handed from stage to stage and changed in place. The first direction only reads it, the
 * solver uses it up, and the second direction replaces it with the principal tensor. The
 * conversion therefore works from the copies held by the first stage, and the stages must run in
 * that order.
 */
#include "analysis/pass_stages.h"

#include "numeric/jacobi.h"

namespace analysis {

FirstDirection analyseFirstDirection(const Tensor3& tensor, const Vector3& unitFirst) {
  FirstDirection first{};
  first.start = takePassStart(tensor);
  first.unit = unitFirst;
  matrixProduct(tensor, first.unit, first.vector);
  first.parts = directionParts(first.vector, first.unit);
  return first;
}

PrincipalValues solvePrincipalValues(Tensor3& tensor) {
  PrincipalValues principal{};
  principal.converged = numeric::jacobiSweeps(tensor, principal.unordered, principal.directions);
  principal.order = orderPrincipalValues(principal.unordered);
  // The indices count from 1, as the matrix types do, while value and angle count from 0. With
  // unordered values 10, 30, 20 the order is 2, 3, 1, so value becomes 30, 20, 10 and the maximum
  // shear is (30 - 10) * 0.5 = 10.
  const std::int32_t ordered[3] = {principal.order.largest, principal.order.middle,
                                   principal.order.smallest};
  for (int k = 0; k < 3; ++k) {
    principal.value[k] = principal.unordered(ordered[k]);
    directionAngles(principal.directions, ordered[k], principal.angle[k]);
  }
  principal.maximumShear = maximumShear(principal.value[0], principal.value[2]);
  return principal;
}

SecondDirection analyseSecondDirection(Tensor3& tensor, const PrincipalValues& principal,
                                       const Vector3& secondVector) {
  SecondDirection second{};
  setPrincipalTensor(tensor, principal.value[0], principal.value[1], principal.value[2]);
  unitVector(secondVector, second.unit);
  matrixProduct(tensor, second.unit, second.vector);
  second.parts = directionParts(second.vector, second.unit);
  return second;
}

ElasticSection elasticSection(float youngModulus, float poissonRatio, const ElasticModuli& moduli) {
  // The fields are set by position, with G before Poisson's ratio. All four are floats, so a
  // swapped pair would still compile.
  return ElasticSection{youngModulus, moduli.shearModulus, poissonRatio,
                        lameConstant(youngModulus, poissonRatio)};
}

Conversion convertPassTensor(const TensorKind& from, const PassStart& start, float youngModulus,
                             float poissonRatio, const ElasticModuli& moduli) {
  Conversion conversion{};
  conversion.firstInvariant = start.firstInvariant;
  convertTensor(from.hooke, start, youngModulus, poissonRatio, moduli, conversion.converted);
  conversion.kind = from.converted;
  return conversion;
}

}  // namespace analysis
