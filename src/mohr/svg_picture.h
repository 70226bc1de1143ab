#pragma once

#include "mohr/panel_values.h"
#include "mohr/text_line.h"

namespace mohr {

// The canvas: one panel of this size per tensor, side by side.
inline constexpr int kPanelWidth = 900;
inline constexpr int kPanelHeight = 540;

// Where a panel's plot stands in the panel (pixels, y downwards).
inline constexpr double kPlotLeft = 40.0;
inline constexpr double kPlotTop = 84.0;
inline constexpr double kPlotWidth = 480.0;
inline constexpr double kPlotHeight = 400.0;
// The view's margin around the circles, a fraction of the larger extent.
inline constexpr double kViewMargin = 0.08;

// The whole SVG document, line by line (UTF-8, no script, nothing external).
void writePicture(const MohrValues& values, LineSink sink, void* context);

}  // namespace mohr
