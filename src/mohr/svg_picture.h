#pragma once

#include "mohr/panel_values.h"
#include "mohr/text_line.h"
#include "mohr/value_table.h"

namespace mohr {

// Where a panel's plot stands in the panel (pixels, y downwards); the table
// stands to its right, and the panel is as wide and as tall as it needs.
inline constexpr double kPlotLeft = 40.0;
inline constexpr double kPlotTop = 84.0;
inline constexpr double kPlotWidth = 480.0;
inline constexpr double kPlotHeight = 400.0;
inline constexpr double kTableLeft = kPlotLeft + kPlotWidth + 36.0;
inline constexpr double kTableRowHeight = 16.0;
inline constexpr int kMinimumPanelHeight = 580;
// The view's margin around the circles, a fraction of the larger extent.
inline constexpr double kViewMargin = 0.08;
// A circle of a non-zero radius is drawn at least this large (pixels): wider
// than a P mark (4 pixels), so that it shows beside its marks.
inline constexpr double kMinimumRadius = 7.0;

// The whole SVG document, line by line (UTF-8, no script, nothing external).
void writePicture(const MohrValues& values, const MohrAccurate& accurate, LineSink sink,
                  void* context);

}  // namespace mohr
