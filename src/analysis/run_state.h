#pragma once

#include <cstdint>

#include "analysis/elastic.h"
#include "analysis/pass_stages.h"
#include "analysis/report_texts.h"
#include "analysis/tensor_kind.h"

namespace analysis {

// The results of the pass under way, stage by stage; a stage's struct is
// complete from the moment that stage is handed on.
struct PassResults {
  const TensorKind* kind;  // chosen when the pass begins
  FirstDirection first;
  Polynomial polynomial;
  PrincipalValues principal;
  SecondDirection second;
  ElasticSection elastic;  // conversion passes only
  Conversion conversion;   // conversion passes only
};

// The whole state of a run: one static record, zero-filled at start.
struct RunState {
  CaseType caseType;  // as read, for the whole run; each pass's kind is in `pass`
  std::int32_t conversionsDone;
  char versionText[kVersionLength];
  char units[kUnitsLength];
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

}  // namespace analysis
