#pragma once

#include "mohr/basis_rotation.h"
#include "mohr/companion_options.h"
#include "mohr/panel_values.h"
#include "mohr/plane_circle.h"
#include "mohr/strength_checks.h"

namespace mohr {

struct PanelRows;

// The run's options and panels, for the rows and the picture; set once
// before anything is written. Without a call, no option is on.
void useOptions(const CompanionOptions& options, const MohrValues& values);
const CompanionOptions& runOptions();

// What the options compute for one panel.
struct PanelExtras {
  bool plane;
  PlaneCircle circle;
  bool strength;  // a stress panel, with --yield or --strengths
  Strengths strengths;
  StrengthChecks checks;
  bool basis;
  BasisRotation rotation;
};

void computeExtras(const PanelValues& panel, PanelExtras& extras);

// The options' rows after a panel's own (see the manual page): the plane
// circle, the factors of safety, the tensor in the other basis; after the
// first panel's, the elastic constants of --elastic and, for case types 3
// and 4, those of DATOS.DAT, each value outside its limits flagged.
void appendOptionRows(const PanelValues& panel, PanelRows& table);

}  // namespace mohr
