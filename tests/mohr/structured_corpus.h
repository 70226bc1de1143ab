#pragma once

#include "mohr/panel_values.h"

namespace mohr_corpus {

// Inputs made from structure rather than chance: exact repeated values, nearly
// repeated ones at every relative gap, near-hydrostatic states, one perturbed
// entry of a double root, mixed magnitudes, subnormal entries, directions on
// the principal axes. Input `index` is the same on every machine.
struct Family {
  const char* name;
};

inline constexpr int kFamilies = 9;
extern const Family kFamilyNames[kFamilies];

// Fills `panel` with input `index` (a stress panel, E and nu included) and
// returns its family.
int structuredInput(long index, mohr::PanelValues& panel);

}  // namespace mohr_corpus
