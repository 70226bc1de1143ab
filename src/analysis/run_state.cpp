#include "analysis/run_state.h"

#include <cstring>

namespace analysis {

RunState runState;

const char kStressName[kTensorNameLength] = {'E', 'S', 'F', 'U', 'E', 'R', 'Z',
                                             'O', 'S', ' ', ' ', ' ', ' '};
const char kStrainName[kTensorNameLength] = {'D', 'E', 'F', 'O', 'R', 'M', 'A',
                                             'C', 'I', 'O', 'N', 'E', 'S'};

void setTensorNames(RunState& state) {
  const bool stress = stressWording(state.caseType);
  std::memcpy(state.tensorName, stress ? kStressName : kStrainName, kTensorNameLength);
  if (convertsTensor(state.caseType))
    std::memcpy(state.convertedName, stress ? kStrainName : kStressName, kTensorNameLength);
}

}  // namespace analysis
