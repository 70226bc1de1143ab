#include "analysis/run_sequence.h"
#include "textio/fp_mode.h"

int main() {
  textio::setFloatingPointMode();
  analysis::runTensorAnalysis();
}
