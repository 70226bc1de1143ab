#pragma once

#include "mohr/accurate_values.h"
#include "mohr/panel_values.h"
#include "mohr/text_line.h"

namespace mohr {

// The panel's title: the tensor's name as the report writes it, then the
// units label for a stress tensor ("ESFUERZOS (MPa)") and "(no units)" for
// a strain tensor; escaped for XML when `xml`.
void panelTitle(const PanelValues& panel, TextLine& line, bool xml);

// What a row's value is measured in.
enum class RowUnit { None, Units, UnitsSquared, UnitsCubed, Degrees };

// The rows' groups, each a column of its own notation and alignment.
enum class RowGroup { TensorUnits, Ratios, Angles, Moduli };
inline constexpr int kRowGroups = 4;

// One row of a panel's table: one value or the three components of a vector,
// each the float nearest the accurate quantity, or undefined. `showsReport`
// when the report prints this quantity with other digits than the accurate
// float would have, or prints one choice of a direction the state leaves
// undefined: `report` is then the report's own float or vector.
struct TableRow {
  const char* key;    // the JSON name
  const char* label;  // the table's label (plain ASCII)
  int count;          // 1 or 3
  bool defined;
  float value[3];
  RowUnit unit;
  RowGroup group;
  bool showsReport;
  float report[3];
  const char* flag;  // a remark after the value ("outside the physical limits"), or nullptr
};

inline constexpr int kMaxRows = 120;

struct PanelRows {
  int rowCount;
  TableRow rows[kMaxRows];
};

// The rows of a panel in the table's order (see the manual page), from its
// accurate values.
void buildTable(const PanelValues& panel, const AccurateValues& values, PanelRows& table);

// Rows that buildTable adds after a panel's own (the options' rows).
using RowsAfter = void (*)(const PanelValues& panel, PanelRows& table);
void addRowsAfter(RowsAfter rows);

// The float nearest x, a subnormal one included whatever the run's mode.
float nearestFloat(double x);

// The value's text in the given notation: shortest round-trip digits, fixed
// or with an exponent; "NaN", "Infinity", "-Infinity". `out` holds kValueTextCapacity characters:
// the fixed form of the smallest normal float fits.
inline constexpr int kValueTextCapacity = 64;
int valueText(float x, bool scientific, char* out);

// The sentence for a solver that did not converge.
void notConvergedSentence(TextLine& line);

// The text lines of one panel's table: its title, the sentence when the
// solver did not converge, the rows (label, values aligned on the decimal
// point, the unit, the report's value when it is shown), then a note on the
// marked rows when there is one.
void panelTableLines(const PanelValues& panel, const PanelRows& table, LineSink sink,
                     void* context);

// The accurate values of every panel.
struct MohrAccurate {
  AccurateValues panels[kMaxPanels];
};
void computeAllAccurate(const MohrValues& values, MohrAccurate& accurate);

// Every panel's table, panels separated by an empty line.
void writeValueTable(const MohrValues& values, const MohrAccurate& accurate, LineSink sink,
                     void* context);

// The same values as one JSON document (schema in the manual page).
void writeJson(const MohrValues& values, const MohrAccurate& accurate, LineSink sink,
               void* context);

}  // namespace mohr
