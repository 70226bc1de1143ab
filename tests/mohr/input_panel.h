#pragma once

#include "analysis/tensor_kind.h"
#include "mohr/panel_values.h"

namespace mohr_test {

// A stress panel with E and nu (case type 3) whose pass is not run: all
// zero, converged, the solver's columns in the report's order, so that the
// report's direction of value k is column k + 1 of `principal.directions`.
inline mohr::PanelValues inputPanel() {
  mohr::PanelValues p{};
  p.caseType = 3;
  p.kind = &analysis::kStressTensor;
  p.principal.converged = true;
  p.principal.order = {1, 2, 3};
  return p;
}

}  // namespace mohr_test
