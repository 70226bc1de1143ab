#include "mohr/pass_adapter.h"

#include <cstring>
#include <limits>

#include "analysis/elastic.h"
#include "analysis/tensor_pass.h"
#include "numeric/jacobi.h"

namespace mohr {
namespace {

using analysis::RunState;

bool convertsTensor(analysis::CaseType caseType) {
  return caseType == 3 || caseType == 4;
}

// The computations of one report pass that the picture needs; the polynomial
// and the second direction are left out, as nothing here depends on them.
void runPass(RunState& s, PanelValues& panel) {
  s.passStart = analysis::takePassStart(s.tensor);

  const analysis::Vector3 n = s.unitFirst;
  analysis::matrixProduct(s.tensor, n, s.resultVector);
  const analysis::DirectionParts parts = analysis::directionParts(s.resultVector, n);

  panel.converged = numeric::jacobiSweeps(s.tensor, s.principalValues, s.directions);
  s.order = analysis::orderPrincipalValues(s.principalValues);

  const std::int32_t ordered[3] = {s.order.largest, s.order.middle, s.order.smallest};
  for (int k = 0; k < 3; ++k) {
    panel.principal[k] = s.principalValues(ordered[k]);
    for (int j = 0; j < 3; ++j)
      panel.direction[k][j] = s.directions(j + 1, ordered[k]);
  }
  panel.maximumShear = analysis::maximumShear(panel.principal[0], panel.principal[2]);

  panel.stress = s.caseType == 1 || s.caseType == 3;
  std::memcpy(panel.name, s.tensorName, kNameLength);
  std::memcpy(panel.units, s.units, kLabelLength);
  panel.firstMagnitude = parts.magnitude;
  panel.firstNormal = parts.normal;
  panel.firstShear = parts.shear;
}

}  // namespace

void computePanels(RunState& s, MohrValues& values) {
  values.panelCount = 0;
  analysis::unitVector(s.firstVector, s.unitFirst);
  const analysis::ElasticModuli moduli =
      convertsTensor(s.caseType)
          ? analysis::elasticModuli(s.youngModulus, s.poissonRatio)
          : analysis::ElasticModuli{0.0f, 0.0f, std::numeric_limits<float>::infinity()};
  s.shearModulus = moduli.shearModulus;
  s.twoG = moduli.twoG;
  s.halfInverseG = moduli.halfInverseG;

  for (;;) {
    runPass(s, values.panels[values.panelCount++]);
    if (!convertsTensor(s.caseType) || values.panelCount == kMaxPanels)
      break;
    s.caseType = analysis::convertTensor(s.caseType, s.passStart, s.youngModulus, s.poissonRatio,
                                         moduli, s.converted);
    ++s.conversionsDone;
    s.tensor = s.converted;
    analysis::setTensorNames(s);
  }
}

}  // namespace mohr
