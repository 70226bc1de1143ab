#pragma once

#include "analysis/elastic.h"
#include "analysis/pass_formulas.h"
#include "analysis/tensor_kind.h"

namespace analysis {

// The stages of one analysis pass, in the order the run computes them, each
// returning its results in a plain struct and writing nothing. The report
// writes each stage's records from these structs.

// The first direction's stage, with the pass-start copies taken before the
// solver and the principal tensor change the pass's tensor.
struct FirstDirection {
  PassStart start;
  Vector3 unit;          // n, the unit first direction
  Vector3 vector;        // s = T n
  DirectionParts parts;  // of s along n
};
FirstDirection analyseFirstDirection(const Tensor3& tensor, const Vector3& unitFirst);

// The eigen-solution, ordered. The solver destroys the entries of `tensor`
// above the diagonal; when it did not converge, the values are those its last
// sweep left, ordered and turned into angles like converged ones.
struct PrincipalValues {
  bool converged;
  Vector3 unordered;     // d, in the solver's order
  Tensor3 directions;    // column k: the unit direction of d(k)
  PrincipalOrder order;  // indices into `unordered` and the columns of `directions`
  float value[3];        // P1, P2, P3: largest first
  float angle[3][3];     // angle[k][j]: direction of value[k] to axis j+1, in degrees
  float maximumShear;    // (P1 - P3) * 0.5
};
PrincipalValues solvePrincipalValues(Tensor3& tensor);

// The second direction on the principal tensor, which replaces `tensor`.
struct SecondDirection {
  Vector3 unit;          // m, the second direction made unit again in each pass
  Vector3 vector;        // s = diag(P1, P2, P3) m
  DirectionParts parts;  // of s along m; the magnitude is not reported
};
SecondDirection analyseSecondDirection(Tensor3& tensor, const PrincipalValues& principal,
                                       const Vector3& secondVector);

// The elastic constants as a conversion pass reports them.
struct ElasticSection {
  float youngModulus;
  float shearModulus;
  float poissonRatio;
  float lame;  // computed afresh in each section
};
ElasticSection elasticSection(float youngModulus, float poissonRatio, const ElasticModuli& moduli);

// The tensor of the other kind by Hooke's law, from the pass-start copies of
// a tensor of kind `from`.
struct Conversion {
  float firstInvariant;  // I1 of the tensor converted, reported with stress from strain
  Tensor3 converted;
  const TensorKind* kind;  // of `converted`: the kind the next pass takes
};
Conversion convertPassTensor(const TensorKind& from, const PassStart& start, float youngModulus,
                             float poissonRatio, const ElasticModuli& moduli);

}  // namespace analysis
