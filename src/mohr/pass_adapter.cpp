#include "mohr/pass_adapter.h"

#include <cstring>

#include "analysis/pass_sequence.h"
#include "analysis/report_texts.h"

namespace mohr {
namespace {

using analysis::PassStage;
using analysis::RunState;

// A panel per pass: its tensor is taken before the solver changes it, its
// principal values once they exist, the second direction's parts last.
void takePanel(void* context, const RunState& s, PassStage stage) {
  MohrValues& values = *static_cast<MohrValues*>(context);
  if (stage == PassStage::FirstDirection) {
    if (values.panelCount == kMaxPanels)
      return;
    PanelValues& panel = values.panels[values.panelCount++];
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j)
        panel.tensor[i][j] = s.tensor(i + 1, j + 1);
      panel.firstVector[i] = s.firstVector(i + 1);
      panel.secondVector[i] = s.secondVector(i + 1);
    }
    panel.elastic = analysis::convertsTensor(s.caseType);
    panel.youngModulus = s.youngModulus;
    panel.poissonRatio = s.poissonRatio;
    panel.stress = s.pass.kind->stress;
    std::memcpy(panel.name, s.pass.kind->texts->name, kNameLength);
    std::memcpy(panel.units, s.units, kLabelLength);
    panel.firstMagnitude = s.pass.first.parts.magnitude;
    panel.firstNormal = s.pass.first.parts.normal;
    panel.firstShear = s.pass.first.parts.shear;
    return;
  }
  if (values.panelCount == 0)
    return;
  PanelValues& panel = values.panels[values.panelCount - 1];
  if (stage == PassStage::PrincipalValues) {
    const analysis::PrincipalValues& principal = s.pass.principal;
    const std::int32_t ordered[3] = {principal.order.largest, principal.order.middle,
                                     principal.order.smallest};
    panel.converged = principal.converged;
    for (int k = 0; k < 3; ++k) {
      panel.principal[k] = principal.value[k];
      for (int j = 0; j < 3; ++j) {
        panel.direction[k][j] = principal.directions(j + 1, ordered[k]);
        panel.angle[k][j] = principal.angle[k][j];
      }
    }
    panel.maximumShear = principal.maximumShear;
  } else if (stage == PassStage::SecondDirection) {
    panel.secondNormal = s.pass.second.parts.normal;
    panel.secondShear = s.pass.second.parts.shear;
  }
}

}  // namespace

void computePanels(RunState& s, MohrValues& values) {
  values.panelCount = 0;
  analysis::runPasses(s, takePanel, &values);
}

}  // namespace mohr
