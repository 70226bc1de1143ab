#pragma once

#include <cstdint>

#include "analysis/run_state.h"
#include "mohr/pass_floats.h"

namespace mohr {

inline constexpr int kNameLength = analysis::kTensorNameLength;
inline constexpr int kLabelLength = analysis::kUnitsLength;
inline constexpr int kMaxPanels = 2;

// One analysed tensor: the input its pass began from and the results of the
// pass's stages, each copied whole as the pass hands it on.
struct PanelValues {
  analysis::CaseType caseType;
  const analysis::TensorKind* kind;  // the pass's: stress or strain, its name
  char units[kLabelLength];          // the units label as read, blank-padded
  numeric::Tensor3 tensor;           // the pass's tensor as it began, all nine entries
  numeric::Vector3 firstVector;      // the first and second directions as read
  numeric::Vector3 secondVector;
  float youngModulus;
  float poissonRatio;
  analysis::FirstDirection first;
  analysis::PrincipalValues principal;
  analysis::SecondDirection second;

  bool stress() const { return kind->stress; }
  // E and nu were read (case types 3 and 4).
  bool elastic() const { return analysis::convertsTensor(caseType); }
  // "ESFUERZOS    " or "DEFORMACIONES", kNameLength bytes.
  const char* name() const { return kind->texts->name; }
  // The unit direction of principal value k (0 for P1) in the report's
  // order; the pass keeps the directions by the solver's columns.
  Float3 direction(int k) const {
    const analysis::PrincipalOrder& o = principal.order;
    const std::int32_t column = k == 0 ? o.largest : k == 1 ? o.middle : o.smallest;
    const numeric::Tensor3& v = principal.directions;
    return {{entry(v, 1, column), entry(v, 2, column), entry(v, 3, column)}};
  }
};

// One panel for case types 1 and 2, two (input, converted) for 3 and 4.
struct MohrValues {
  int panelCount;
  PanelValues panels[kMaxPanels];
};

}  // namespace mohr
