#include "analysis/run_state.h"

namespace analysis {

RunState runState;

}  // namespace analysis
