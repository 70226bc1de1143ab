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

// The two ways of Hooke's law: strain from stress (case type 3's first
// pass), stress from strain (case type 4's).
enum class Hooke { StrainFromStress, StressFromStrain };

// A stress or a strain tensor: what a pass takes once, when it begins, and
// what its conversion hands the next pass.
struct TensorKind {
  bool stress;
  Hooke hooke;                  // the way Hooke's law goes from this kind
  const TensorKind* converted;  // the kind it gives
  const KindTexts* texts;       // its name and its wording of the report
};

extern const TensorKind kStressTensor;
extern const TensorKind kStrainTensor;

// The kind that case type 1 to 4 starts with: stress for 1 and 3.
const TensorKind& kindOfCase(CaseType caseType);

}  // namespace analysis
