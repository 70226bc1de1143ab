#include "analysis/run_sequence.h"

#include <cstring>

#include "analysis/input_file.h"
#include "analysis/pass_sequence.h"
#include "analysis/report.h"
#include "analysis/run_state.h"
#include "numeric/jacobi.h"
#include "textio/failures/console_events.h"
#include "textio/units/units.h"

namespace analysis {
namespace {

// Each stage's records, written before the next stage is computed. The
// solver's pause comes after the polynomial and before the principal values.
void writeStage(void*, const RunState& s, PassStage stage) {
  const PassResults& pass = s.pass;
  switch (stage) {
    case PassStage::FirstDirection:
      writeFirstDirection(s, pass.first);
      break;
    case PassStage::Polynomial:
      writePolynomial(pass.polynomial);
      break;
    case PassStage::PrincipalValues:
      if (!pass.principal.converged)
        numeric::pauseForNoConvergence();
      writePrincipalValues(s, pass.principal);
      writeMaximumShear(s, pass.principal);
      break;
    case PassStage::SecondDirection:
      writeSecondDirection(s, pass.second);
      break;
    case PassStage::Conversion:
      writeElasticConstants(s, pass.elastic);
      writeConvertedTensor(s, pass.conversion);
      break;
  }
}

}  // namespace

void runTensorAnalysis() {
  textio::startConsoleEvents();
  RunState& s = runState;
  std::memcpy(s.versionText, "13/08/2024   ", kVersionLength);

  textio::openUnit(textio::kInputUnit, "DATOS.DAT", textio::OpenStatus::Old);
  textio::openUnit(textio::kReportUnit, "RESULTS.DAT", textio::OpenStatus::Unknown);

  writeVersionRecord(s);
  readInputHead(s);
  writeOpeningSection(s);
  readInputRest(s);

  runPasses(s, writeStage, nullptr);
  textio::finishRun();
}

}  // namespace analysis
