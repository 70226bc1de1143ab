#include "mohr/value_table.h"

#include "mohr/derived_values.h"

namespace mohr {

void panelTitle(const PanelValues& panel, TextLine& line, bool xml) {
  line.latin1(panel.name, kNameLength, xml);
  if (panel.stress)
    line.add(" (").latin1(panel.units, kLabelLength, xml).add(")");
  else
    line.add(" (no units)");
}

void tableRows(const PanelValues& panel, RowSink sink, void* context) {
  static constexpr const char* kNames[3] = {"P1", "P2", "P3"};
  TextLine value;
  for (int k = 0; k < 3; ++k) {
    value.clear();
    sink(context, kNames[k], value.real(panel.principal[k]), false);
    value.clear();
    value.real(panel.direction[k][0]).add(" ").real(panel.direction[k][1]).add(" ");
    sink(context, "  direction", value.real(panel.direction[k][2]), true);
  }
  const float p1 = panel.principal[0];
  const float p2 = panel.principal[1];
  const float p3 = panel.principal[2];
  struct Row {
    const char* label;
    float value;
  };
  const Row stressRows[] = {
      {"maximum shear (P1-P3)/2", panel.maximumShear},
      {"first direction: normal", panel.firstNormal},
      {"first direction: shear", panel.firstShear},
      {"mean normal stress", meanNormalStress(p1, p2, p3)},
      {"von Mises stress", vonMisesStress(p1, p2, p3)},
      {"octahedral shear stress", octahedralShearStress(p1, p2, p3)},
  };
  const Row strainRows[] = {
      {"maximum shear (P1-P3)/2", panel.maximumShear},
      {"first direction: normal", panel.firstNormal},
      {"first direction: shear", panel.firstShear},
      {"volumetric strain", volumetricStrain(p1, p2, p3)},
      {"engineering shear P1-P3", maximumEngineeringShear(p1, p3)},
  };
  if (panel.stress) {
    for (const auto& row : stressRows) {
      value.clear();
      sink(context, row.label, value.real(row.value), false);
    }
  } else {
    for (const auto& row : strainRows) {
      value.clear();
      sink(context, row.label, value.real(row.value), false);
    }
  }
}

namespace {

struct TableContext {
  LineSink sink;
  void* context;
};

void tableLine(void* context, const char* label, const TextLine& value, bool) {
  const TableContext& table = *static_cast<const TableContext*>(context);
  TextLine line;
  line.add("  ").add(label).padTo(32).add(value.data(), value.length());
  line.send(table.sink, table.context);
}

}  // namespace

void writeValueTable(const MohrValues& values, LineSink sink, void* context) {
  TableContext table{sink, context};
  TextLine line;
  for (int i = 0; i < values.panelCount; ++i) {
    const PanelValues& panel = values.panels[i];
    if (i > 0) {
      line.clear();
      line.send(sink, context);
    }
    line.clear();
    panelTitle(panel, line, false);
    line.send(sink, context);
    if (!panel.converged) {
      line.clear();
      line.add("  ").add(kNotConverged).send(sink, context);
    }
    tableRows(panel, tableLine, &table);
  }
}

}  // namespace mohr
