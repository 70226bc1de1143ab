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

// ---- the labels' places ----------------------------------------------------

// A box of a plot (pixels, y downwards).
struct Box {
  double left;
  double top;
  double right;
  double bottom;
};

// A round mark at (x, y) of radius r.
struct Marker {
  double x;
  double y;
  double r;
};

// What the labels of a plot must keep clear of, and the room they have.
struct Scene {
  Box room;
  Box taken[160];
  int takenCount = 0;
  Marker markers[12];
  int markerCount = 0;

  void take(const Box& b) {
    if (takenCount < 160)
      taken[takenCount++] = b;
  }
  void mark(double x, double y, double r) {
    if (markerCount < 12)
      markers[markerCount++] = {x, y, r};
  }
  // Inside the room, and a pixel or more from every box and marker.
  bool clear(const Box& b) const;
};

// Where a label goes, and the leader line from the marker's edge to it.
struct LabelPlace {
  bool found;
  Box box;
  bool leader;
  double leaderFrom[2];
  double leaderTo[2];
};

// The place of a label w wide and h high for the marker m: the first clear
// place among eight around it at growing distances, with a leader line from
// the third ring on; failing those, the clear place on a 4-pixel grid of the
// room nearest the marker (the first of equally near ones), with a leader
// line when it ends more than a pixel beyond the marker.
LabelPlace labelPlace(const Scene& scene, const Marker& m, double w, double h);

// The whole SVG document, line by line (UTF-8, no script, nothing external).
void writePicture(const MohrValues& values, const MohrAccurate& accurate, LineSink sink,
                  void* context);

}  // namespace mohr
