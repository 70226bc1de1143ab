#pragma once

#include <cstdint>

namespace analysis {

// 1 stress, 2 strain, 3 stress converted to strain, 4 strain converted to
// stress; the input refuses every other value.
using CaseType = std::int32_t;

// Case types that read E and nu and end each pass with a conversion.
constexpr bool convertsTensor(CaseType caseType) {
  return caseType == 3 || caseType == 4;
}

struct KindTexts;  // report_texts.h

// A stress or a strain tensor: what a pass takes once, when it begins, and
// what its conversion hands the next pass.
struct TensorKind {
  bool stress;
  CaseType convertingCase;      // the case type of a converting pass on this kind
  const TensorKind* converted;  // the kind Hooke's law gives from this one
  const KindTexts* texts;       // its name and its wording of the report
};

extern const TensorKind kStressTensor;
extern const TensorKind kStrainTensor;

// The kind that case type 1 to 4 starts with: stress for 1 and 3.
const TensorKind& kindOfCase(CaseType caseType);

}  // namespace analysis
