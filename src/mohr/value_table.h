#pragma once

#include "mohr/panel_values.h"
#include "mohr/text_line.h"

namespace mohr {

// The panel's title: the tensor's name as the report writes it, then the
// units label for a stress tensor ("ESFUERZOS (MPa)") and "(no units)" for
// a strain tensor; escaped for XML when `xml`.
void panelTitle(const PanelValues& panel, TextLine& line, bool xml);

// Receives one row of the table: its label (plain ASCII) and its value text.
// A direction row is indented and holds three components.
using RowSink = void (*)(void* context, const char* label, const TextLine& value,
                         bool directionRow);

// The rows of a panel's table in order: P1, its direction, P2, its direction,
// P3, its direction, the maximum shear, the first direction's normal and
// shear parts, then for a stress tensor the mean normal stress, the von
// Mises stress and the octahedral shear stress, for a strain tensor the
// volumetric strain and the maximum engineering shear strain.
void tableRows(const PanelValues& panel, RowSink sink, void* context);

// The sentence for a solver that did not converge.
inline constexpr char kNotConverged[] =
    "The eigen-solver did not converge in 50 sweeps: the values are those it had.";

// The whole table of every panel as text lines: each panel's title, a line
// saying the solver did not converge when it did not, then its rows
// ("  label" padded to column 32, then the value), panels separated by an
// empty line.
void writeValueTable(const MohrValues& values, LineSink sink, void* context);

}  // namespace mohr
