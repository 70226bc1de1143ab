#pragma once

#include <cstdint>

#include "analysis/case_type.h"
#include "analysis/elastic.h"
#include "analysis/pass.h"

namespace analysis {

inline constexpr int kTensorNameLength = 13;
inline constexpr int kUnitsLength = 10;
inline constexpr int kVersionLength = 13;

// The results of the pass under way, stage by stage; a stage's struct is
// complete from the moment that stage is handed on.
struct PassResults {
  FirstDirection first;
  Polynomial polynomial;
  PrincipalValues principal;
  SecondDirection second;
  ElasticSection elastic;  // conversion passes only
  Conversion conversion;   // conversion passes only
};

// The whole state of a run: one static record, zero-filled at start.
struct RunState {
  CaseType caseType;
  std::int32_t conversionsDone;
  char versionText[kVersionLength];
  char units[kUnitsLength];
  char tensorName[kTensorNameLength];
  char convertedName[kTensorNameLength];
  Tensor3 tensor;  // the input tensor, then the converted one; the pass overwrites it
  Vector3 firstVector;
  Vector3 secondVector;
  float youngModulus;
  float poissonRatio;
  Vector3 unitFirst;     // computed once, before the first pass
  ElasticModuli moduli;  // likewise; G = 0 unless the case type converts
  PassResults pass;
};

extern RunState runState;

// "ESFUERZOS" and four blanks, and "DEFORMACIONES".
extern const char kStressName[kTensorNameLength];
extern const char kStrainName[kTensorNameLength];

// Sets `tensorName` and `convertedName` from the case type: 1 and 3 name a
// stress tensor, 2 and 4 a strain tensor.
void setTensorNames(RunState& state);

}  // namespace analysis
