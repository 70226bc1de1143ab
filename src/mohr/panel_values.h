#pragma once

namespace mohr {

inline constexpr int kNameLength = 13;
inline constexpr int kLabelLength = 10;
inline constexpr int kMaxPanels = 2;

// The values of one analysed tensor, as the report's pass computes them.
struct PanelValues {
  bool stress;               // stress wording (case type 1 or 3 in this pass)
  bool converged;            // the eigen-solver converged within its sweeps
  char name[kNameLength];    // "ESFUERZOS    " or "DEFORMACIONES"
  char units[kLabelLength];  // the units label as read, blank-padded
  float principal[3];        // P1, P2, P3 in the report's order
  float direction[3][3];     // direction[k]: unit direction of principal value k
  float maximumShear;        // (P1 - P3) * 0.5
  float firstMagnitude;      // |T n|
  float firstNormal;         // normal part on the first direction
  float firstShear;          // shear part on the first direction
};

// One panel for case types 1 and 2, two (input, converted) for 3 and 4.
struct MohrValues {
  int panelCount;
  PanelValues panels[kMaxPanels];
};

}  // namespace mohr
