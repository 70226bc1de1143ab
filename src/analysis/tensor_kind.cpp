#include "analysis/tensor_kind.h"

#include "analysis/report_texts.h"

namespace analysis {

constinit const TensorKind kStressTensor{true, 3, &kStrainTensor, &kStressTexts};
constinit const TensorKind kStrainTensor{false, 4, &kStressTensor, &kStrainTexts};

const TensorKind& kindOfCase(CaseType caseType) {
  return caseType == 1 || caseType == 3 ? kStressTensor : kStrainTensor;
}

}  // namespace analysis
