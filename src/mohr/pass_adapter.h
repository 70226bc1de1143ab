#pragma once

#include "analysis/run_state.h"
#include "mohr/panel_values.h"

namespace mohr {

// Runs the report's passes on a run state whose input has been read, the same
// computations in the same order, writing nothing and without the solver's
// pause, and fills one panel per pass.
void computePanels(analysis::RunState& state, MohrValues& values);

}  // namespace mohr
