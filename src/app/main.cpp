#include "analysis/run_sequence.h"
#include "textio/fp_mode.h"
#include "textio/surroundings.h"

int main() {
  textio::prepareSurroundings();
  textio::setFloatingPointMode();
  analysis::runTensorAnalysis();
}
