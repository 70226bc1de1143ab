#pragma once

#include <cstdint>

#include "numeric/matrix.h"

namespace analysis {

using numeric::Tensor3;
using numeric::Vector3;

// 1 stress, 2 strain, 3 stress converted to strain, 4 strain converted to stress.
using CaseType = std::int32_t;

inline constexpr int kTensorNameLength = 13;
inline constexpr int kUnitsLength = 10;
inline constexpr int kVersionLength = 13;

// Indices (1 to 3) of the largest, middle and smallest principal value.
struct PrincipalOrder {
  std::int32_t largest;
  std::int32_t middle;
  std::int32_t smallest;
};

// The tensor as it stood when a pass began, and the sums formed from it; the
// conversion uses these after the solver and the principal tensor have
// overwritten `tensor`.
struct PassStart {
  float t11, t22, t33;
  float t12, t13, t23;
  float sumT11T22;
  float sumT22T33;
  float firstInvariant;
};

// The whole state of a run: one static record, zero-filled at start.
struct RunState {
  CaseType caseType;
  std::int32_t conversionsDone;
  char versionText[kVersionLength];
  char units[kUnitsLength];
  char tensorName[kTensorNameLength];
  char convertedName[kTensorNameLength];
  Tensor3 tensor;
  Tensor3 converted;
  Tensor3 directions;
  Vector3 principalValues;
  PrincipalOrder order;
  Vector3 firstVector;
  Vector3 secondVector;
  Vector3 unitFirst;
  Vector3 resultVector;
  float youngModulus;
  float poissonRatio;
  float shearModulus;
  float twoG;
  float halfInverseG;
  PassStart passStart;
};

extern RunState runState;

// "ESFUERZOS" and four blanks, and "DEFORMACIONES".
extern const char kStressName[kTensorNameLength];
extern const char kStrainName[kTensorNameLength];

// Sets `tensorName` and `convertedName` from the case type: 1 and 3 name a
// stress tensor, 2 and 4 a strain tensor.
void setTensorNames(RunState& state);

}  // namespace analysis
