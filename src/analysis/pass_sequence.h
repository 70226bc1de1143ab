#pragma once

#include "analysis/run_state.h"

namespace analysis {

// The stages of a pass, in the order they are computed.
enum class PassStage {
  FirstDirection,   // state.pass.first
  Polynomial,       // state.pass.polynomial
  PrincipalValues,  // state.pass.principal
  SecondDirection,  // state.pass.second
  Conversion,       // state.pass.elastic and state.pass.conversion
};

// Called the moment a stage's results exist, before the next stage begins, so
// that a report can be written record by record as the run computes it.
using StageDone = void (*)(void* context, const RunState& state, PassStage stage);

// The computations of a run whose input has been read: the unit first
// direction and the elastic moduli, then one pass (case types 1 and 2) or two
// passes each ending with its conversion (3 and 4). Writes nothing itself.
void runPasses(RunState& state, StageDone stageDone, void* context);

}  // namespace analysis
