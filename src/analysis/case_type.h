#pragma once

#include <cstdint>

namespace analysis {

// 1 stress, 2 strain, 3 stress converted to strain, 4 strain converted to stress.
using CaseType = std::int32_t;

// The report's texts in the stress family (1 and 3); every other value, also
// one outside 1 to 4, takes the strain texts.
constexpr bool stressWording(CaseType caseType) {
  return caseType == 1 || caseType == 3;
}

// The principal value lines in the strain layout (2 and 4); every other
// value takes the stress layout.
constexpr bool strainLayout(CaseType caseType) {
  return caseType == 2 || caseType == 4;
}

// Case types that read E and nu and end each pass with a conversion.
constexpr bool convertsTensor(CaseType caseType) {
  return caseType == 3 || caseType == 4;
}

}  // namespace analysis
