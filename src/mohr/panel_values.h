#pragma once

#include "analysis/run_state.h"

namespace mohr {

inline constexpr int kNameLength = analysis::kTensorNameLength;
inline constexpr int kLabelLength = analysis::kUnitsLength;
inline constexpr int kMaxPanels = 2;

// The values of one analysed tensor, as the report's pass computes them,
// and the floats it computed them from.
struct PanelValues {
  bool stress;               // stress wording (case type 1 or 3 in this pass)
  bool converged;            // the eigen-solver converged within its sweeps
  bool elastic;              // E and nu were read (case types 3 and 4)
  char name[kNameLength];    // "ESFUERZOS    " or "DEFORMACIONES"
  char units[kLabelLength];  // the units label as read, blank-padded
  float tensor[3][3];        // the pass's tensor as it began, by rows
  float firstVector[3];      // the first and second directions as read
  float secondVector[3];
  float youngModulus;
  float poissonRatio;
  float principal[3];     // P1, P2, P3 in the report's order
  float direction[3][3];  // direction[k]: unit direction of principal value k
  float angle[3][3];      // angle[k][j]: of direction k to axis j+1, in degrees
  float maximumShear;     // (P1 - P3) * 0.5
  float firstMagnitude;   // |T n|
  float firstNormal;      // normal part on the first direction
  float firstShear;       // shear part on the first direction
  float secondNormal;     // the second direction's parts on the principal tensor
  float secondShear;
};

// One panel for case types 1 and 2, two (input, converted) for 3 and 4.
struct MohrValues {
  int panelCount;
  PanelValues panels[kMaxPanels];
};

}  // namespace mohr
