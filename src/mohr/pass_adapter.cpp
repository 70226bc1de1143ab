#include "mohr/pass_adapter.h"

#include <cstring>

#include "analysis/pass_sequence.h"
#include "analysis/report_texts.h"

namespace mohr {
namespace {

using analysis::PassStage;
using analysis::RunState;

// A panel per pass, filled once its principal values exist; the first
// direction's parts are complete by then.
void takePanel(void* context, const RunState& s, PassStage stage) {
  if (stage != PassStage::PrincipalValues)
    return;
  MohrValues& values = *static_cast<MohrValues*>(context);
  if (values.panelCount == kMaxPanels)
    return;
  PanelValues& panel = values.panels[values.panelCount++];
  const analysis::PrincipalValues& principal = s.pass.principal;
  const std::int32_t ordered[3] = {principal.order.largest, principal.order.middle,
                                   principal.order.smallest};
  panel.converged = principal.converged;
  for (int k = 0; k < 3; ++k) {
    panel.principal[k] = principal.value[k];
    for (int j = 0; j < 3; ++j)
      panel.direction[k][j] = principal.directions(j + 1, ordered[k]);
  }
  panel.maximumShear = principal.maximumShear;

  panel.stress = s.pass.kind->stress;
  std::memcpy(panel.name, s.pass.kind->texts->name, kNameLength);
  std::memcpy(panel.units, s.units, kLabelLength);
  panel.firstMagnitude = s.pass.first.parts.magnitude;
  panel.firstNormal = s.pass.first.parts.normal;
  panel.firstShear = s.pass.first.parts.shear;
}

}  // namespace

void computePanels(RunState& s, MohrValues& values) {
  values.panelCount = 0;
  analysis::runPasses(s, takePanel, &values);
}

}  // namespace mohr
