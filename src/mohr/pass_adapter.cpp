/*
 * Runs the analysis passes with a callback that copies each stage's results into a panel, so they
 * remain after the next pass reuses the run state. The panel count is the only link between
 * callback calls.
 */
#include "mohr/pass_adapter.h"

#include <cstring>

#include "analysis/pass_sequence.h"

namespace mohr {
namespace {

using analysis::PassStage;
using analysis::RunState;

// A panel per pass: its input is taken before the solver changes the tensor,
// each stage's results the moment they exist.
void takePanel(void* context, const RunState& s, PassStage stage) {
  MohrValues& values = *static_cast<MohrValues*>(context);
  if (stage == PassStage::FirstDirection) {
    if (values.panelCount == kMaxPanels)
      return;
    PanelValues& panel = values.panels[values.panelCount++];
    panel.caseType = s.caseType;
    panel.kind = s.pass.kind;
    std::memcpy(panel.units, s.units, kLabelLength);
    panel.tensor = s.tensor;
    panel.firstVector = s.firstVector;
    panel.secondVector = s.secondVector;
    panel.youngModulus = s.youngModulus;
    panel.poissonRatio = s.poissonRatio;
    panel.first = s.pass.first;
    return;
  }
  if (values.panelCount == 0)
    return;
  // Later stages carry no panel index, so they go to the panel the latest FirstDirection opened;
  // that stage must come first.
  PanelValues& panel = values.panels[values.panelCount - 1];
  if (stage == PassStage::PrincipalValues)
    panel.principal = s.pass.principal;
  else if (stage == PassStage::SecondDirection)
    panel.second = s.pass.second;
}

}  // namespace

void computePanels(RunState& s, MohrValues& values) {
  // The callback appends at this count, so a reused struct must restart at 0; two passes leave it
  // at 2.
  values.panelCount = 0;
  analysis::runPasses(s, takePanel, &values);
}

}  // namespace mohr
