/*
 * Prepares the surroundings, then the floating-point mode, before the analysis runs.
 */
#include "analysis/run_sequence.h"
#include "startup/fp_mode.h"
#include "startup/surroundings.h"

int main() {
  startup::prepareSurroundings();
  startup::setFloatingPointMode();
  analysis::runTensorAnalysis();
}
