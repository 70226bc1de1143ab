/*
 * Two constant records that point at each other, so a conversion finds the next kind by following
 * converted. Case type 3 thus goes from stress to strain and back.
 */
#include "analysis/tensor_kind.h"

#include "analysis/report_texts.h"

namespace analysis {

constinit const TensorKind kStressTensor{.stress = true,
                                         .hooke = Hooke::StrainFromStress,
                                         .converted = &kStrainTensor,
                                         .texts = &kStressTexts};
constinit const TensorKind kStrainTensor{.stress = false,
                                         .hooke = Hooke::StressFromStrain,
                                         .converted = &kStressTensor,
                                         .texts = &kStrainTexts};

// Relies on the input having refused other values, since anything but 1 or 3 gives strain.
const TensorKind& kindOfCase(CaseType caseType) {
  return caseType == 1 || caseType == 3 ? kStressTensor : kStrainTensor;
}

}  // namespace analysis
