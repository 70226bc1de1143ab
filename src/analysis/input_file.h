#pragma once

#include "analysis/run_state.h"

namespace analysis {

// Records 1 to 12 of "DATOS.DAT": five remarks, the case type, a remark, the
// units label, a remark and the three tensor rows. A case type outside 1 to
// 4 ends the run with failure 64 right after it is read.
void readInputHead(RunState& state);

// Records 13 to 18: a remark, the first direction, a remark, the second
// direction and, for case types 3 and 4 only, a remark and E and nu.
void readInputRest(RunState& state);

}  // namespace analysis
