/*
 * Drives the run from opening the files to ending the process and joins computing to writing:
 * runPasses calls writeStage after each stage, which writes that stage's records from the run
 * state. Reading and writing interleave, with the version record before any input and the opening
 * section between the two reads.
 */
#include "analysis/run_sequence.h"

#include <cstring>

#include "analysis/input_file.h"
#include "analysis/pass_sequence.h"
#include "analysis/report.h"
#include "analysis/report_texts.h"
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
  const PassWording wording{pass.kind, s.units};
  switch (stage) {
    case PassStage::FirstDirection:
      writeFirstDirection(wording, pass.first);
      break;
    case PassStage::Polynomial:
      writePolynomial(pass.polynomial);
      break;
    case PassStage::PrincipalValues:
      if (!pass.principal.converged)
        numeric::pauseForNoConvergence();
      writePrincipalValues(wording, pass.principal);
      writeMaximumShear(wording, pass.principal);
      break;
    case PassStage::SecondDirection:
      writeSecondDirection(wording, pass.second);
      break;
    case PassStage::Conversion:
      writeElasticConstants(wording, pass.elastic);
      writeConvertedTensor(wording, pass.conversion);
      break;
  }
}

}  // namespace

void runTensorAnalysis() {
  textio::startConsoleEvents();
  RunState& s = runState;
  std::memcpy(s.versionText, kVersionDate, kVersionLength);

  textio::openUnit(textio::kInputUnit, "DATOS.DAT", textio::OpenStatus::Old);
  textio::openUnit(textio::kReportUnit, "RESULTS.DAT", textio::OpenStatus::Unknown);

  writeVersionRecord(s.versionText);
  readInputHead(s);
  // Needs the case type, units and tensor from the first read. The kind is taken from the case
  // type because runPasses has not yet set the pass's own.
  writeOpeningSection(PassWording{&kindOfCase(s.caseType), s.units}, s.tensor);
  readInputRest(s);

  // The context is null because writeStage finds all it needs in the state.
  runPasses(s, writeStage, nullptr);
  textio::finishRun();
}

}  // namespace analysis
