#pragma once

// The geometry of a Mohr picture, in double precision from the exact values
// of the floats. Only +, -, *, / and comparisons are used, so every
// coordinate is the same on any IEEE machine.

namespace mohr {

struct Circle {
  double centre;  // on the normal axis
  double radius;
};

// The large circle through P1 and P3 and the two small ones through P2 and
// P3 and through P1 and P2: centres (Pi + Pj) / 2, radii |Pi - Pj| / 2.
struct MohrCircles {
  Circle large;
  Circle lower;  // P2, P3
  Circle upper;  // P1, P2
};
MohrCircles mohrCircles(double p1, double p2, double p3);

struct Range {
  double low;
  double high;
};

// A rectangle of the canvas, in pixels, y downwards.
struct Frame {
  double left;
  double top;
  double width;
  double height;
};

// Data to pixels with one scale on both axes, shear upwards. Normal values
// are measured from the one at the frame's centre, so that a view far from
// the origin and narrow keeps its pixels (the products with the scale stay
// small).
struct ViewMap {
  double scale;    // pixels per unit
  double centre;   // the normal value at pixel column centreX
  double centreX;  // the frame's middle column
  double originX;  // pixel column of normal value 0
  double originY;  // pixel row of shear value 0
  double x(double normal) const { return centreX + (normal - centre) * scale; }
  double y(double shear) const { return originY - shear * scale; }
  // The normal value at pixel column `column`.
  double normalAt(double column) const { return centre + (column - centreX) / scale; }
};

// The largest equal scale that shows both ranges inside the frame, centred.
// Ranges of no extent are shown as [-1, 1] around their value when both are
// empty; an empty range beside a non-empty one takes the other's scale.
ViewMap fitView(Range normal, Range shear, Frame frame);

// The ranges a picture shows: the large circle, the origin when
// `withOrigin`, and the given points, widened by `margin` (a fraction of the
// larger extent) on every side.
struct ViewRanges {
  Range normal;
  Range shear;
};
struct PlotPoint {
  double normal;
  double shear;
};
ViewRanges pictureRanges(const MohrCircles& circles, bool withOrigin, const PlotPoint* points,
                         int pointCount, double margin);

// Whether the origin belongs in the view: not when the large circle's
// diameter would take less than a quarter of the normal axis with it.
bool originInView(const MohrCircles& circles);

// A tick step of 1, 2 or 5 times a power of ten.
struct TickStep {
  int mantissa;  // 1, 2 or 5
  int exponent;  // the power of ten
  double value;  // mantissa * 10^exponent
};

// The smallest such step that puts at most `maxTicks` intervals in `span`
// (span > 0, finite).
TickStep chooseTickStep(double span, int maxTicks);

// First and last tick index i (tick at i * step.value) inside [low, high];
// none (first > last) where an index would pass kMaxTickIndex.
struct TickIndices {
  long long first;
  long long last;
};
// Far enough within long long that index * mantissa is exact, and the label
// of 16 digits or fewer fits its 32 characters.
inline constexpr double kMaxTickIndex = 1e15;
TickIndices tickIndices(Range range, const TickStep& step);

// The label of tick i: the exact decimal of i * mantissa * 10^exponent,
// plainly written for small exponents ("0.015", "-200", "150000") and as
// "1.5e+07" beyond. Returns its length; `out` holds at least 32 characters.
int tickLabel(long long index, const TickStep& step, char* out);

}  // namespace mohr
