/*
 * Computes scalar measures from principal stresses or strains in plain float arithmetic, the two
 * shear-type stresses sharing one sum of squares.
 */
#include "mohr/derived_values.h"

#include <cmath>

namespace mohr {
namespace {

// Float addition is not associative, so regrouping can change the last bit. For 100, 40, -20 the
// sum is 21600.
float squaredDifferences(float p1, float p2, float p3) {
  const float d12 = p1 - p2;
  const float d23 = p2 - p3;
  const float d31 = p3 - p1;
  return (d12 * d12 + d23 * d23) + d31 * d31;
}

}  // namespace

float meanNormalStress(float p1, float p2, float p3) {
  return ((p1 + p2) + p3) / 3.0f;
}

float vonMisesStress(float p1, float p2, float p3) {
  return std::sqrt(squaredDifferences(p1, p2, p3) / 2.0f);
}

float octahedralShearStress(float p1, float p2, float p3) {
  return std::sqrt(squaredDifferences(p1, p2, p3)) / 3.0f;
}

float volumetricStrain(float e1, float e2, float e3) {
  return (e1 + e2) + e3;
}

float maximumEngineeringShear(float e1, float e3) {
  return e1 - e3;
}

}  // namespace mohr
