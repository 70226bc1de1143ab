#include "analysis/run_state.h"

#include <cstring>

namespace analysis {

RunState runState;

const char kStressName[kTensorNameLength] = {'E', 'S', 'F', 'U', 'E', 'R', 'Z',
                                             'O', 'S', ' ', ' ', ' ', ' '};
const char kStrainName[kTensorNameLength] = {'D', 'E', 'F', 'O', 'R', 'M', 'A',
                                             'C', 'I', 'O', 'N', 'E', 'S'};

void setTensorNames(RunState& state) {
  bool stress = state.caseType == 1 || state.caseType == 3;
  std::memcpy(state.tensorName, stress ? kStressName : kStrainName, kTensorNameLength);
  if (state.caseType == 3 || state.caseType == 4)
    std::memcpy(state.convertedName, stress ? kStrainName : kStressName, kTensorNameLength);
}

}  // namespace analysis
