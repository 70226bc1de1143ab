#pragma once

#include "analysis/run_state.h"
#include "mohr/panel_values.h"

namespace mohr {

// Runs the analysis passes on a run state whose input has been read, with the
// report's computations in the report's order but without writing anything
// and without the solver's pause, and fills one panel per pass.
void computePanels(analysis::RunState& state, MohrValues& values);

}  // namespace mohr
