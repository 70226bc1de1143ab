#include "analysis/run_sequence.h"

#include <cstring>
#include <limits>

#include "analysis/elastic.h"
#include "analysis/input_file.h"
#include "analysis/report.h"
#include "analysis/run_state.h"
#include "analysis/tensor_pass.h"
#include "numeric/jacobi.h"
#include "textio/failures/console_events.h"
#include "textio/units/units.h"

namespace analysis {
namespace {

bool convertsTensor(CaseType caseType) {
  return caseType == 3 || caseType == 4;
}

// One analysis pass over `tensor`, its records written as they are computed.
void runPass(RunState& s) {
  s.passStart = takePassStart(s.tensor);

  const Vector3 n = s.unitFirst;
  matrixProduct(s.tensor, n, s.resultVector);
  writeFirstDirection(s, directionParts(s.resultVector, n));

  writePolynomial(characteristicPolynomial(s.passStart));

  numeric::jacobi(s.tensor, s.principalValues, s.directions);
  s.order = orderPrincipalValues(s.principalValues);

  writePrincipalTitle(s);
  const std::int32_t ordered[3] = {s.order.largest, s.order.middle, s.order.smallest};
  for (int line = 1; line <= 3; ++line) {
    float angle[3];
    directionAngles(s.directions, ordered[line - 1], angle);
    writePrincipalLine(s, line, s.principalValues(ordered[line - 1]), angle);
  }
  const float p1 = s.principalValues(s.order.largest);
  const float p2 = s.principalValues(s.order.middle);
  const float p3 = s.principalValues(s.order.smallest);
  writeMaximumShear(s, maximumShear(p1, p3));

  setPrincipalTensor(s.tensor, p1, p2, p3);
  Vector3 m;
  unitVector(s.secondVector, m);
  matrixProduct(s.tensor, m, s.resultVector);
  writeSecondDirection(s, m, directionParts(s.resultVector, m));
}

// The elastic section and the conversion; switches `caseType`.
void runConversion(RunState& s, const ElasticModuli& moduli) {
  writeElasticConstants(s, lameConstant(s.youngModulus, s.poissonRatio));
  const bool fromStress = s.caseType == 3;
  s.caseType =
      convertTensor(s.caseType, s.passStart, s.youngModulus, s.poissonRatio, moduli, s.converted);
  writeConvertedTensor(s, fromStress);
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

  unitVector(s.firstVector, s.unitFirst);
  const ElasticModuli moduli =
      convertsTensor(s.caseType)
          ? elasticModuli(s.youngModulus, s.poissonRatio)
          : ElasticModuli{0.0f, 0.0f, std::numeric_limits<float>::infinity()};
  s.shearModulus = moduli.shearModulus;
  s.twoG = moduli.twoG;
  s.halfInverseG = moduli.halfInverseG;

  for (;;) {
    runPass(s);
    if (!convertsTensor(s.caseType))
      break;
    runConversion(s, moduli);
    if (++s.conversionsDone == 2)
      break;
    s.tensor = s.converted;
    setTensorNames(s);
  }
  textio::finishRun();
}

}  // namespace analysis
