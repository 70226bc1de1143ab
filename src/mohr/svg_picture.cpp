/*
 * Writes the Mohr circle picture as SVG, one line at a time, to a LineSink. writePicture lays out
 * all the panels before it writes anything, because the root element needs the total size; each
 * panel is then drawn in its own shifted group. Within a plot the order is fixed: shading, axes,
 * circles, marks, then labels and ticks. Later shapes cover earlier ones, and a Scene records the
 * boxes and markers already there so that labels can avoid them. The layouts and the trial scene
 * are static, so one picture must be finished before another is begun.
 */
#include "mohr/svg_picture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <iterator>

#include "mohr/geometry.h"
#include "mohr/option_rows.h"
#include "mohr/text_extent.h"
#include "mohr/value_table.h"
#include "mohr/widening.h"

namespace mohr {
namespace {

constexpr char kFont[] = "DejaVu Sans, Arial, sans-serif";
constexpr char kMonoFont[] = "DejaVu Sans Mono, monospace";
constexpr char kCircleColour[] = "#1f4e8c";
constexpr char kShadeColour[] = "#d6e4f5";
constexpr char kPrincipalColour[] = "#b03a2e";
constexpr char kShearColour[] = "#1e8449";
constexpr char kPointColour[] = "#d35400";
constexpr char kSecondColour[] = "#7d3c98";
constexpr char kInkColour[] = "#333";
constexpr char kNoteColour[] = "#444";
constexpr char kLeaderColour[] = "#888";
// The width of the white outline that text() writes as stroke-width 3; textBox reserves room for
// it, so the two must change together.
constexpr double kHalo = 3.0;

// One line buffer serves all the elements. start() clears it, so an element must reach end()
// before any other drawing function is called, or its text is lost.
struct Output {
  LineSink sink;
  void* context;
  TextLine line;

  TextLine& start() {
    line.clear();
    return line;
  }
  void end() { line.send(sink, context); }
};

// The look of a text: size, face, colour; every label in the plot has a halo.
struct TextStyle {
  double size;
  Face face;
  const char* colour;
  bool halo;
  bool italic;
};

constexpr TextStyle kTickStyle{12.0, Face::Sans, kInkColour, true, false};
constexpr TextStyle kPrincipalStyle{14.0, Face::SansBold, kPrincipalColour, true, false};
constexpr TextStyle kShearStyle{14.0, Face::Sans, kShearColour, true, false};
constexpr TextStyle kPointStyle{15.0, Face::SansBold, kPointColour, true, false};
constexpr TextStyle kSecondStyle{15.0, Face::SansBold, kSecondColour, true, false};
constexpr TextStyle kAxisStyle{16.0, Face::Sans, kInkColour, true, true};
constexpr TextStyle kNoteStyle{13.0, Face::Sans, kNoteColour, false, false};
constexpr TextStyle kWarningStyle{13.0, Face::Sans, kPrincipalColour, false, false};

// `content` is plain UTF-8; the XML specials are escaped on the way out.
void text(Output& out, double x, double y, const char* anchor, const TextStyle& style,
          const char* content) {
  TextLine& l = out.start();
  l.add("<text x=\"").number(x).add("\" y=\"").number(y).add("\"");
  // A null anchor leaves the attribute out, and SVG then starts the text at x. textBox reads null
  // the same way.
  if (anchor != nullptr)
    l.add(" text-anchor=\"").add(anchor).add("\"");
  l.add(" font-size=\"").number(style.size).add("\"");
  // The weight follows the face, so the text is drawn in the face that textBox measured.
  if (style.face == Face::SansBold)
    l.add(" font-weight=\"bold\"");
  if (style.italic)
    l.add(" font-style=\"italic\"");
  l.add(" fill=\"").add(style.colour).add("\"");
  // paint-order puts the outline beneath the fill; otherwise the white stroke would eat into the
  // letters.
  if (style.halo)
    l.add(" stroke=\"white\" stroke-width=\"3\" paint-order=\"stroke\"");
  l.add(">");
  // Working byte by byte is enough for UTF-8, since the bytes of a multi-byte character are never
  // equal to an ASCII one. Quotes need no escape in element content.
  for (const char* c = content; *c != '\0'; ++c) {
    if (*c == '&')
      l.add("&amp;");
    else if (*c == '<')
      l.add("&lt;");
    else if (*c == '>')
      l.add("&gt;");
    else
      l.add(c, 1);
  }
  l.add("</text>");
  out.end();
}

void dot(Output& out, double x, double y, double r, const char* fill) {
  out.start()
      .add("<circle cx=\"")
      .number(x)
      .add("\" cy=\"")
      .number(y)
      .add("\" r=\"")
      .number(r)
      .add("\" fill=\"")
      .add(fill)
      .add("\" stroke=\"white\" stroke-width=\"1\"/>");
  out.end();
}

void line(Output& out, double x1, double y1, double x2, double y2, const char* colour,
          const char* width, const char* kind) {
  TextLine& l = out.start();
  l.add("<line");
  if (kind != nullptr)
    l.add(" class=\"").add(kind).add("\"");
  l.add(" x1=\"").number(x1).add("\" y1=\"").number(y1).add("\" x2=\"").number(x2);
  l.add("\" y2=\"").number(y2).add("\" stroke=\"").add(colour).add("\" stroke-width=\"");
  l.add(width).add("\"/>");
  out.end();
}

// Two half circles, left to right and back, because an SVG arc that ends where it starts draws
// nothing. The path is closed and followed by a blank, so several circles can share one path
// element.
void addCirclePath(TextLine& l, double cx, double cy, double r) {
  l.add("M").number(cx - r).add(",").number(cy);
  l.add(" A").number(r).add(",").number(r).add(" 0 1 0 ").number(cx + r).add(",").number(cy);
  l.add(" A").number(r).add(",").number(r).add(" 0 1 0 ").number(cx - r).add(",").number(cy);
  l.add(" Z ");
}

// ---- placing labels -------------------------------------------------------

// Less than this apart counts as touching.
constexpr double kClearance = 1.0;

// On each axis the overlap is the smaller far edge minus the larger near edge, negative when the
// boxes are apart. A gap of 0.5 gives -0.5 and still counts as meeting; a gap of exactly 1 does
// not. Both axes must overlap.
bool meet(const Box& a, const Box& b) {
  return std::min(a.right, b.right) - std::max(a.left, b.left) > -kClearance &&
         std::min(a.bottom, b.bottom) - std::max(a.top, b.top) > -kClearance;
}

// Clamping the centre to the box gives the box's point nearest the marker, or the centre itself
// when it lies inside. For a marker of radius 4 the reach is 5, so a corner 3 across and 4 down is
// just clear.
bool meetsMarker(const Box& b, const Marker& m) {
  const double nx = std::clamp(m.x, b.left, b.right);
  const double ny = std::clamp(m.y, b.top, b.bottom);
  const double reach = m.r + kClearance;
  return (nx - m.x) * (nx - m.x) + (ny - m.y) * (ny - m.y) < reach * reach;
}

}  // namespace

// The box must lie inside the room, though it may touch its edge, and keep kClearance from what is
// already there. The room has to be set before the first test, which drawAxes does.
bool Scene::clear(const Box& b) const {
  if (b.left < room.left || b.top < room.top || b.right > room.right || b.bottom > room.bottom)
    return false;
  for (int i = 0; i < takenCount; ++i)
    if (meet(b, taken[i]))
      return false;
  for (int i = 0; i < markerCount; ++i)
    if (meetsMarker(b, markers[i]))
      return false;
  return true;
}

namespace {

// The box of a text at (x, y) with the given anchor, halo included.
Box textBox(double x, double y, const char* anchor, const TextStyle& style, const char* content) {
  const TextExtent e =
      measureText(content, static_cast<int>(std::strlen(content)), style.size, style.face);
  // Mirrors how SVG applies text-anchor: x is the start, the middle or the end of the text. y is
  // the baseline, hence the separate extents above and below it.
  double left = x;
  if (anchor != nullptr && std::strcmp(anchor, "middle") == 0)
    left = x - e.width / 2.0;
  else if (anchor != nullptr && std::strcmp(anchor, "end") == 0)
    left = x - e.width;
  // The stroke is centred on the outline of the letters, so only half its width reaches beyond
  // them.
  const double halo = style.halo ? kHalo / 2.0 : 0.0;
  return {left - halo, y - e.above - halo, left + e.width + halo, y + e.below + halo};
}

// A text whose place is fixed, drawn only when it is clear of what is there.
bool placeFixed(Output& out, Scene& scene, double x, double y, const char* anchor,
                const TextStyle& style, const char* content) {
  const Box b = textBox(x, y, anchor, style, content);
  if (!scene.clear(b))
    return false;
  scene.take(b);
  text(out, x, y, anchor, style, content);
  return true;
}

}  // namespace

// Tries eight directions on growing rings round the marker and takes the first clear box,
// diagonals before sides. When no ring has room it searches the whole room on a grid. `found`
// stays false only when both fail. It records nothing in the scene; the caller takes the box.
LabelPlace labelPlace(const Scene& scene, const Marker& m, double w, double h) {
  // Directions: the box's corner or side nearest the marker goes to the
  // point at distance d in that direction.
  static constexpr double kDirections[8][2] = {{1, -1}, {-1, -1}, {1, 1}, {-1, 1},
                                               {0, -1}, {0, 1},   {1, 0}, {-1, 0}};
  static constexpr double kRings[] = {2, 8, 16, 28, 44, 64, 90};
  LabelPlace place{};
  bool& found = place.found;
  Box& chosen = place.box;
  int ring = 0;
  for (; ring < static_cast<int>(std::size(kRings)) && !found; ++ring) {
    const double d = m.r + kRings[ring];
    for (const auto& dir : kDirections) {
      // A diagonal step is scaled by about 1/sqrt(2) so that its point is at distance d too: for d
      // = 6 it lies 4.24 across and 4.24 down or up.
      const double slant = dir[0] != 0 && dir[1] != 0 ? 0.7071 : 1.0;
      const double px = m.x + dir[0] * d * slant;
      const double py = m.y + dir[1] * d * slant;
      // The box extends away from the marker: it starts at px to the right, ends there to the
      // left, and is centred on px when the direction is straight up or down. The next line does
      // the same for the rows.
      const double left = dir[0] > 0 ? px : dir[0] < 0 ? px - w : px - w / 2.0;
      const double top = dir[1] > 0 ? py : dir[1] < 0 ? py - h : py - h / 2.0;
      const Box b{left, top, left + w, top + h};
      if (scene.clear(b)) {
        chosen = b;
        found = true;
        break;
      }
    }
  }
  // The loop's increment also runs after the ring that succeeded, so `ring` is one past its index.
  // Above 2 means the label stands 16 pixels or more from the marker's rim and may need a leader.
  bool leader = ring > 2;
  if (!found) {
    // Scans the room in steps of 4 pixels for the clear box nearest the marker; among equals the
    // first one stays. The distance is compared first, which spares the longer scene test for
    // boxes that could not win.
    double best = 0.0;
    for (double top = scene.room.top; top + h <= scene.room.bottom; top += 4.0)
      for (double left = scene.room.left; left + w <= scene.room.right; left += 4.0) {
        const Box b{left, top, left + w, top + h};
        const double dx = std::clamp(m.x, left, left + w) - m.x;
        const double dy = std::clamp(m.y, top, top + h) - m.y;
        const double distance = dx * dx + dy * dy;
        if ((!found || distance < best) && scene.clear(b)) {
          chosen = b;
          best = distance;
          found = true;
        }
      }
    leader = true;
  }
  if (found && leader) {
    const double tx = std::clamp(m.x, chosen.left, chosen.right);
    const double ty = std::clamp(m.y, chosen.top, chosen.bottom);
    const double length = std::hypot(tx - m.x, ty - m.y);
    // A box within a pixel of the rim needs no leader. The test also keeps the length above 0 for
    // the divisions below. For a marker of radius 4 at (0, 0) and a nearest box point (12, 16) the
    // length is 20, and the leader runs from (2.4, 3.2) to (12, 16).
    if (length > m.r + 1.0) {
      place.leader = true;
      place.leaderFrom[0] = m.x + (tx - m.x) * m.r / length;
      place.leaderFrom[1] = m.y + (ty - m.y) * m.r / length;
      place.leaderTo[0] = tx;
      place.leaderTo[1] = ty;
    }
  }
  return place;
}

namespace {

// A label for a marker where labelPlace puts it; none when there is no room
// at all (the table still has the value).
void placeLabel(Output& out, Scene& scene, const Marker& m, const TextStyle& style,
                const char* content) {
  // Measured with the text at (0, 0), so the box's left and top are also the offsets from the
  // text's position to its corner.
  const Box origin = textBox(0.0, 0.0, nullptr, style, content);
  const LabelPlace place =
      labelPlace(scene, m, origin.right - origin.left, origin.bottom - origin.top);
  if (!place.found)
    return;
  // Taken before the next label is placed, so labels placed earlier get the better positions.
  scene.take(place.box);
  if (place.leader)
    line(out, place.leaderFrom[0], place.leaderFrom[1], place.leaderTo[0], place.leaderTo[1],
         kLeaderColour, "0.8", "leader");
  // Subtracting the offsets turns the corner of the chosen box back into the start and baseline
  // that text() expects.
  text(out, place.box.left - origin.left, place.box.top - origin.top, nullptr, style, content);
}

// ---- the plot -------------------------------------------------------------

struct Names {
  const char* normal;
  const char* shear;
  const char* point;
  const char* maximum;
};

bool finite(double v) {
  return std::isfinite(v);
}

// Compares the entries exactly, with no tolerance. A NaN off the diagonal is unequal to
// everything, so such a tensor counts as not symmetric.
bool symmetric(const PanelValues& panel) {
  const numeric::Tensor3& t = panel.tensor;
  return entry(t, 2, 1) == entry(t, 1, 2) && entry(t, 3, 1) == entry(t, 1, 3) &&
         entry(t, 3, 2) == entry(t, 2, 3);
}

// The ticks of one axis at a step, and where their labels go.
struct AxisTicks {
  bool across;  // the normal axis; else the shear axis
  bool down;    // the plane circle's shear axis: labels positive downwards
  TickStep step;
  TickIndices indices;
};

// Draws the ticks and their labels (those clear of what is there) when `out`
// is given; returns the number of labels that find room.
int tickLabels(Output* out, Scene& scene, const AxisTicks& ticks, const ViewMap& map, double axisX,
               bool withOrigin) {
  // With a null `out` this is a trial that writes nothing but still takes boxes in the scene, so
  // that labels of the same step are tested against each other; the caller must then pass a copy
  // of the scene.
  char label[32];
  int placed = 0;
  for (long long i = ticks.indices.first; i <= ticks.indices.last; ++i) {
    // The normal axis labels the origin, so the shear axis leaves out its own 0.
    if (!ticks.across && i == 0)
      continue;
    const double at = static_cast<double>(i) * ticks.step.value;
    double x, y;
    const char* anchor;
    if (ticks.across) {
      x = map.x(at);
      y = map.originY + 17.0;
      // A centred 0 would lie on the shear axis. Ending it 4 pixels to the left, with 1.5 pixels
      // of halo, leaves 1.9 pixels to the axis box, more than kClearance.
      anchor = i == 0 && withOrigin ? "end" : "middle";
      if (i == 0 && withOrigin)
        x -= 4.0;
      if (out != nullptr)
        line(*out, map.x(at), map.originY - 4.0, map.x(at), map.originY + 4.0, kInkColour, "1",
             "tick");
    } else {
      y = map.y(at) + 4.0;
      // Without the origin in view the shear axis stands on the frame's left edge, so its labels
      // go to the right, inside the frame.
      x = withOrigin ? axisX - 7.0 : axisX + 7.0;
      anchor = withOrigin ? "end" : nullptr;
      if (out != nullptr)
        line(*out, axisX - 4.0, map.y(at), axisX + 4.0, map.y(at), kInkColour, "1", "tick");
    }
    // Only the label's sign turns, not the tick's place: with `down`, index 2 at a step of 5 is
    // drawn where 10 lies and reads -10. The returned length places the closing NUL.
    label[tickLabel(ticks.down ? -i : i, ticks.step, label)] = '\0';
    // Shear labels go right of the axis where the frame leaves no room left
    // of it (the origin at its edge).
    if (!ticks.across && withOrigin &&
        textBox(x, y, anchor, kTickStyle, label).left < scene.room.left) {
      x = axisX + 7.0;
      anchor = nullptr;
    }
    if (out != nullptr) {
      placed += placeFixed(*out, scene, x, y, anchor, kTickStyle, label) ? 1 : 0;
    } else {
      // Must test and take exactly as placeFixed does, or the trial's count would differ from the
      // labels drawn later.
      const Box b = textBox(x, y, anchor, kTickStyle, label);
      if (scene.clear(b)) {
        scene.take(b);
        ++placed;
      }
    }
  }
  return placed;
}

// Each axis takes the largest step of 1, 2 or 5 times a power of ten whose
// labels, 12 pixels or more inside the frame, find room for two at least.
void drawTicks(Output& out, Scene& scene, const ViewMap& map, const Frame& frame, double axisX,
               bool withOrigin, bool shearDown = false) {
  // Converts 12 pixels to axis units: at a scale of 4 pixels per unit the ticks stay 3 units
  // inside the frame.
  const double inset = 12.0 / map.scale;
  const Range normal{map.normalAt(frame.left) + inset,
                     map.normalAt(frame.left + frame.width) - inset};
  // Rows grow downwards while shear grows upwards, so the low end comes from the bottom of the
  // frame and the high end from its top.
  const Range shear{(map.originY - (frame.top + frame.height)) / map.scale + inset,
                    (map.originY - frame.top) / map.scale - inset};
  // The normal axis goes first; the labels it draws are in the scene when the shear axis looks for
  // room.
  for (const bool across : {true, false}) {
    const Range& range = across ? normal : shear;
    AxisTicks ticks{across, !across && shearDown, {}, {}};
    // Starts with few ticks and allows more, so the step shrinks until two labels fit. If none of
    // the tries reaches two, the last step is used with whatever labels fit.
    for (int most = 6; most <= 40; most += 2) {
      ticks.step = chooseTickStep(range.high - range.low, most);
      ticks.indices = tickIndices(range, ticks.step);
      static Scene trial;
      // Copied afresh for each step, so the boxes of a rejected step do not block the next one.
      trial = scene;
      if (tickLabels(nullptr, trial, ticks, map, axisX, withOrigin) >= 2)
        break;
    }
    // Repeats the last trial on the real scene, which has not changed since, and so draws the
    // labels that were counted.
    tickLabels(&out, scene, ticks, map, axisX, withOrigin);
  }
}

// The two axes through (axisX, axisY), taken from the scene's room, with
// their names.
void drawAxes(Output& out, Scene& scene, const Frame& frame, double axisX, double axisY,
              const char* normalName, const char* shearName) {
  // Every later test for a clear place depends on this room, 2 pixels inside the frame.
  scene.room = {frame.left + 2.0, frame.top + 2.0, frame.left + frame.width - 2.0,
                frame.top + frame.height - 2.0};
  line(out, frame.left, axisY, frame.left + frame.width, axisY, kInkColour, "1.2", "axis");
  // Half the stroke width of 1.2 on each side, so labels keep clear of the axis line itself.
  scene.take({frame.left, axisY - 0.6, frame.left + frame.width, axisY + 0.6});
  line(out, axisX, frame.top, axisX, frame.top + frame.height, kInkColour, "1.2", "axis");
  scene.take({axisX - 0.6, frame.top, axisX + 0.6, frame.top + frame.height});
  // The axis names stand outside the frame, where no label can go, so they are drawn without
  // asking the scene.
  text(out, frame.left + frame.width + 6.0, axisY + 5.0, nullptr, kAxisStyle, normalName);
  text(out, axisX, frame.top - 8.0, "middle", kAxisStyle, shearName);
}

// A plot's frame, a light grey box.
void frameBox(Output& out, const Frame& frame) {
  out.start()
      .add("<rect x=\"")
      .number(frame.left)
      .add("\" y=\"")
      .number(frame.top)
      .add("\" width=\"")
      .number(frame.width)
      .add("\" height=\"")
      .number(frame.height)
      .add("\" fill=\"none\" stroke=\"#bbb\" stroke-width=\"1\"/>");
  out.end();
}

// ---- the options' lines and the plane circle -----------------------------

constexpr char kLimitColour[] = "#c0392b";
constexpr char kEnvelopeColour[] = "#7f6000";
constexpr TextStyle kLimitStyle{13.0, Face::Sans, kLimitColour, true, false};
constexpr TextStyle kEnvelopeStyle{13.0, Face::Sans, kEnvelopeColour, true, false};

// Where the limits stand above the large circle's centre, for the view.
int limitPoints(const PanelExtras& extras, const MohrCircles& circles, PlotPoint* points) {
  // Writes at most two points, for which the caller must leave room. They only widen the view, so
  // that the limits are seen above the large circle.
  if (!extras.strength)
    return 0;
  int count = 0;
  const double centre = circles.large.centre;
  if (extras.strengths.yield)
    points[count++] = {centre, widen(extras.checks.trescaLimit)};
  if (extras.strengths.tensionCompression) {
    // The envelope's height at the centre: cohesion 3, slope -5/12 and centre 2.4 give 2. A height
    // of 0 or less is left out, as the envelope has already met the axis there.
    const double height = widen(extras.checks.cohesion) + widen(extras.checks.slope) * centre;
    if (finite(height) && height > 0.0)
      points[count++] = {centre, height};
  }
  return count;
}

// The part inside the frame of the line shear = a + b normal (pixels), or false.
bool clipLine(const ViewMap& map, const Frame& frame, double a, double b, double (&ends)[4]) {
  double x0 = frame.left;
  double x1 = frame.left + frame.width;
  const double top = frame.top;
  const double bottom = frame.top + frame.height;
  // From a pixel column to the normal value, to the shear on the line, and back to a pixel row.
  const auto yAt = [&](double x) { return map.y(a + b * ((x - map.originX) / map.scale)); };
  double y0 = yAt(x0);
  double y1 = yAt(x1);
  if (!finite(y0) || !finite(y1))
    return false;
  // Pull each end inside the rows of the frame along the line.
  const auto pull = [&](double& x, double& y, double otherX, double otherY) {
    // Slides an end that is above or below the frame along the line to the edge row. With the top
    // at 100, an end at (0, 50) and the other at (400, 250), x moves by 400 * 50 / 200 to 100. A
    // level line outside the frame has no such point and fails, which also avoids a division by 0.
    const double limit = y < top ? top : y > bottom ? bottom : y;
    if (limit != y) {
      if (otherY == y)
        return false;
      x += (otherX - x) * (limit - y) / (otherY - y);
      y = limit;
    }
    return true;
  };
  if (!pull(x0, y0, x1, y1) || !pull(x1, y1, x0, y0))
    return false;
  // A sloping line wholly above or below the frame ends here: both ends were slid to the same
  // point on the edge row, so no width remains.
  if (x1 - x0 < 1.0)
    return false;
  ends[0] = x0;
  ends[1] = y0;
  ends[2] = x1;
  ends[3] = y1;
  return true;
}

// Where the limits' names go, once the marks they must keep clear of are there.
struct LimitNames {
  // Two places are enough, as the Tresca limit and the envelope add one name each. The styles and
  // names are kept as pointers and must outlive the drawing; those passed are constants.
  Marker at[2];
  const TextStyle* style[2];
  const char* name[2];
  int count = 0;
};

void limitLine(Output& out, LimitNames& names, const ViewMap& map, const Frame& frame, double a,
               double b, const char* colour, const TextStyle& style, const char* name) {
  // The second pass negates both a and b, which mirrors the line below the normal axis. Each side
  // is clipped by itself, so one may be drawn without the other.
  for (int side = 0; side < 2; ++side) {
    const double sign = side == 0 ? 1.0 : -1.0;
    double ends[4];
    if (!clipLine(map, frame, sign * a, sign * b, ends))
      continue;
    TextLine& l = out.start();
    l.add("<line class=\"limit\" x1=\"").number(ends[0]).add("\" y1=\"").number(ends[1]);
    l.add("\" x2=\"").number(ends[2]).add("\" y2=\"").number(ends[3]).add("\" stroke=\"");
    l.add(colour).add("\" stroke-width=\"1.5\" stroke-dasharray=\"6 4\"/>");
    out.end();
    // Only the upper line is named. The name is anchored by a tiny marker 85 % along the visible
    // part, so the label can sit close to the line.
    if (side == 0 && names.count < 2) {
      // The name near the line's right end.
      names.at[names.count] = {ends[0] + (ends[2] - ends[0]) * 0.85,
                               ends[1] + (ends[3] - ends[1]) * 0.85, 0.5};
      names.style[names.count] = &style;
      names.name[names.count++] = name;
    }
  }
}

// The Tresca limit shear = +-S/2, the Mohr-Coulomb envelope and its two
// uniaxial circles, where they fit the frame.
void drawLimits(Output& out, LimitNames& names, const PanelExtras& extras, const ViewMap& map,
                const Frame& frame) {
  const StrengthChecks& c = extras.checks;
  if (extras.strengths.yield)
    limitLine(out, names, map, frame, widen(c.trescaLimit), 0.0, kLimitColour, kLimitStyle,
              "Tresca S/2");
  if (!extras.strengths.tensionCompression)
    return;
  // Centre and radius of the uniaxial test circles, which pass through the origin: St = 200 gives
  // centre 100 and radius 100, Sc = 500 gives centre -250 and radius 250.
  const double tests[2][2] = {
      {widen(extras.strengths.tensile) / 2.0, widen(extras.strengths.tensile) / 2.0},
      {-widen(extras.strengths.compressive) / 2.0, widen(extras.strengths.compressive) / 2.0}};
  for (const auto& t : tests) {
    const double r = t[1] * map.scale;
    const double x = map.x(t[0]);
    // A test circle is drawn whole or not at all; unlike the lines it is not clipped, and a larger
    // one would run out of the plot.
    if (x - r >= frame.left && x + r <= frame.left + frame.width && map.originY - r >= frame.top &&
        map.originY + r <= frame.top + frame.height) {
      TextLine& l = out.start();
      l.add("<circle class=\"limit\" cx=\"").number(x).add("\" cy=\"").number(map.originY);
      l.add("\" r=\"").number(r).add("\" fill=\"none\" stroke=\"").add(kEnvelopeColour);
      l.add("\" stroke-width=\"1\" stroke-dasharray=\"3 3\"/>");
      out.end();
    }
  }
  limitLine(out, names, map, frame, widen(c.cohesion), widen(c.slope), kEnvelopeColour,
            kEnvelopeStyle, "Mohr-Coulomb");
}

// Draws the plot and returns the number of notes it wrote below it.
int drawCircles(Output& out, const PanelValues& panel, const AccurateValues& values,
                const PanelExtras& extras, const Names& names, const Frame& frame, double noteY) {
  const double p1 = widen(values.principal[0].value);
  const double p2 = widen(values.principal[1].value);
  const double p3 = widen(values.principal[2].value);
  const MohrCircles circles = mohrCircles(p1, p2, p3);
  const Scalar* parts[2][2] = {{&values.firstNormal, &values.firstShear},
                               {&values.secondNormal, &values.secondShear}};
  PlotPoint points[2];
  bool hasPoint[2];
  // A point needs both parts defined and finite; otherwise it is kept out of the view ranges, the
  // marks and the labels alike.
  for (int i = 0; i < 2; ++i) {
    points[i] = {widen(parts[i][0]->value), widen(parts[i][1]->value)};
    hasPoint[i] = parts[i][0]->defined && parts[i][1]->defined && finite(points[i].normal) &&
                  finite(points[i].shear);
  }
  // Room for two direction points and the two that limitPoints may add.
  PlotPoint shown[4];
  int shownCount = 0;
  for (int i = 0; i < 2; ++i)
    if (hasPoint[i])
      shown[shownCount++] = points[i];
  shownCount += limitPoints(extras, circles, shown + shownCount);
  const bool withOrigin = originInView(circles);
  const ViewRanges ranges = pictureRanges(circles, withOrigin, shown, shownCount, kViewMargin);
  const ViewMap map = fitView(ranges.normal, ranges.shear, frame);
  const double axisY = map.originY;
  // With the origin out of view the shear axis moves to the frame's left edge and no longer marks
  // a normal stress of 0.
  const double axisX = withOrigin ? map.originX : frame.left;
  const auto radius = [&](const Circle& c) {
    // A tiny circle is enlarged to stay visible, while a radius of exactly 0 stays 0 and tells the
    // code below to draw no circle.
    return c.radius > 0.0 ? std::max(c.radius * map.scale, kMinimumRadius) : 0.0;
  };

  const double largeRadius = radius(circles.large);
  if (largeRadius > 0.0) {
    TextLine& l = out.start();
    // With the even-odd rule the two inner circles, lying inside the large one, are cut out and
    // only the region between the circles is shaded. It is drawn before the axes, which it would
    // otherwise cover.
    l.add("<path fill=\"").add(kShadeColour).add("\" fill-rule=\"evenodd\" stroke=\"none\" d=\"");
    addCirclePath(l, map.x(circles.large.centre), axisY, largeRadius);
    for (const Circle* c : {&circles.lower, &circles.upper})
      if (radius(*c) > 0.0)
        addCirclePath(l, map.x(c->centre), axisY, radius(*c));
    l.add("\"/>");
    out.end();
  }

  Scene scene;
  drawAxes(out, scene, frame, axisX, axisY, names.normal, names.shear);

  for (const Circle* c : {&circles.large, &circles.lower, &circles.upper}) {
    const bool large = c == &circles.large;
    if (radius(*c) > 0.0) {
      out.start()
          .add("<circle cx=\"")
          .number(map.x(c->centre))
          .add("\" cy=\"")
          .number(axisY)
          .add("\" r=\"")
          .number(radius(*c))
          .add("\" fill=\"none\" stroke=\"")
          .add(kCircleColour)
          .add(large ? "\" stroke-width=\"2.5\"/>" : "\" stroke-width=\"1.5\"/>");
      out.end();
    } else if (large) {
      // Equal principal values leave no circle at all, so a dot stands for it. An inner circle of
      // radius 0 needs none, as its P marks show the place.
      dot(out, map.x(c->centre), axisY, 5.0, kCircleColour);
      scene.mark(map.x(c->centre), axisY, 5.0);
    }
  }

  LimitNames limitNames;
  if (extras.strength)
    drawLimits(out, limitNames, extras, map, frame);

  // The points under the P marks, so that a P mark always shows.
  static constexpr double kPointRadius = 7.0;
  const char* pointColours[2] = {kPointColour, kSecondColour};
  for (int i = 0; i < 2; ++i)
    if (hasPoint[i]) {
      dot(out, map.x(points[i].normal), map.y(points[i].shear), kPointRadius, pointColours[i]);
      scene.mark(map.x(points[i].normal), map.y(points[i].shear), kPointRadius);
    }
  const double xs[3] = {map.x(p1), map.x(p2), map.x(p3)};
  for (double x : xs) {
    dot(out, x, axisY, 4.0, kPrincipalColour);
    scene.mark(x, axisY, 4.0);
  }
  const double topX = map.x(circles.large.centre);
  // Uses the drawn radius, not the true one, so the maximum shear mark sits on the circle even
  // when that was enlarged.
  const double topY = axisY - largeRadius;
  if (largeRadius > 0.0) {
    dot(out, topX, topY, 4.0, kShearColour);
    scene.mark(topX, topY, 4.0);
  }

  static constexpr const char* kNames[3] = {"P1", "P2", "P3"};
  // Labels begin only after the dots are marked, so that none covers a dot drawn later. The order
  // is the priority: principal values, maximum shear, points, limits. Equal principal values share
  // one marker position, and their labels spread out because each takes its box.
  for (int k = 0; k < 3; ++k)
    placeLabel(out, scene, {xs[k], axisY, 4.0}, kPrincipalStyle, kNames[k]);
  if (largeRadius > 0.0)
    placeLabel(out, scene, {topX, topY, 4.0}, kShearStyle, names.maximum);
  const char* pointNames[2] = {names.point, "m"};
  const TextStyle* pointStyles[2] = {&kPointStyle, &kSecondStyle};
  for (int i = 0; i < 2; ++i)
    if (hasPoint[i])
      placeLabel(out, scene, {map.x(points[i].normal), map.y(points[i].shear), kPointRadius},
                 *pointStyles[i], pointNames[i]);
  for (int i = 0; i < limitNames.count; ++i)
    placeLabel(out, scene, limitNames.at[i], *limitNames.style[i], limitNames.name[i]);
  // Ticks come last because they give way: a tick label that is not clear is left out rather than
  // moved.
  drawTicks(out, scene, map, frame, axisX, withOrigin);

  // Counts lines, not messages: each one is 18 pixels below the last, and drawPanel goes on from
  // the returned count with its warnings.
  int notes = 0;
  if (!withOrigin)
    text(out, frame.left, noteY + 18.0 * notes++, nullptr, kNoteStyle,
         "The origin is not shown: the normal axis starts near the circles.");
  if (!hasPoint[0])
    text(out, frame.left, noteY + 18.0 * notes++, nullptr, kNoteStyle,
         "The first direction gives no point: a part is undefined or not a number.");
  if (!symmetric(panel)) {
    text(out, frame.left, noteY + 18.0 * notes++, nullptr, kNoteStyle,
         "Not symmetric: the circles use the upper triangle;");
    text(out, frame.left, noteY + 18.0 * notes++, nullptr, kNoteStyle,
         "the point n uses all nine entries and may fall outside.");
  }
  return notes;
}

// ---- the plane circle ------------------------------------------------------

// With --plane the plane circle's plot stands between the three circles'
// and the table.
constexpr double kPlaneLeft = kTableLeft + 24.0;

// The plane circle in its own frame: shear positive downwards (see
// plane_circle.h), the faces' points joined by a diameter, the pole, the
// in-plane principal values and the maximum shear.
void drawPlanePlot(Output& out, const PanelValues& panel, const PlaneCircle& c, double noteY) {
  const Frame frame{kPlaneLeft, kPlotTop, kPlotWidth, kPlotHeight};
  // Shifts a lower-case axis letter to its capital, 'x' to 'X', for the caption and the point's
  // label.
  const char a = static_cast<char>(firstAxis(c.plane) - 'a' + 'A');
  const char b = static_cast<char>(secondAxis(c.plane) - 'a' + 'A');
  TextLine caption;
  caption.add("Plane ").add(planeName(c.plane)).add(": faces ").add(&a, 1).add(" and ");
  caption.add(&b, 1).add(panel.stress() ? ", shear \xCF\x84 positive down"
                                        : ", \xCE\xB3/2 positive down");
  text(out, frame.left, 56.0, nullptr, kNoteStyle, caption.c_str());
  frameBox(out, frame);
  const double centre = widen(c.centre);
  const double radius = widen(c.radius);
  // Stops before the view is fitted, since a range or scale made from a value that is not finite
  // could not place anything.
  if (!finite(centre) || !finite(radius)) {
    text(out, frame.left + frame.width / 2.0, frame.top + frame.height / 2.0, "middle", kNoteStyle,
         "An entry of the plane is not a finite number: no circle to draw.");
    return;
  }
  // Plotted upwards is the negative shear.
  const PlotPoint faceA{widen(c.normalA), -widen(c.shear)};
  // The two faces carry opposite shears and so lie opposite each other across the centre. Normals
  // 80 and 20 with shear 40 give centre 50 and radius 50, with A plotted at (80, -40) and B at
  // (20, 40).
  const PlotPoint faceB{widen(c.normalB), widen(c.shear)};
  const PlotPoint pole{widen(c.pole[0]), -widen(c.pole[1])};
  // The view helpers expect three circles, so the single plane circle is given three times.
  const MohrCircles circles{{centre, radius}, {centre, radius}, {centre, radius}};
  const PlotPoint points[3] = {faceA, faceB, pole};
  const bool withOrigin = originInView(circles);
  const ViewRanges ranges = pictureRanges(circles, withOrigin, points, 3, kViewMargin);
  const ViewMap map = fitView(ranges.normal, ranges.shear, frame);
  const double axisY = map.originY;
  const double axisX = withOrigin ? map.originX : frame.left;
  const double drawn = radius > 0.0 ? std::max(radius * map.scale, kMinimumRadius) : 0.0;

  Scene scene;
  drawAxes(out, scene, frame, axisX, axisY, panel.stress() ? "\xCF\x83" : "\xCE\xB5",
           panel.stress() ? "\xCF\x84 down" : "\xCE\xB3/2 down");
  if (drawn > 0.0) {
    out.start()
        .add("<circle cx=\"")
        .number(map.x(centre))
        .add("\" cy=\"")
        .number(axisY)
        .add("\" r=\"")
        .number(drawn)
        .add("\" fill=\"none\" stroke=\"")
        .add(kCircleColour)
        .add("\" stroke-width=\"2.5\"/>");
    out.end();
  }
  // The points as drawn: on the drawn circle where it is larger than true.
  const auto at = [&](const PlotPoint& p, double& x, double& y) {
    x = map.x(p.normal);
    y = map.y(p.shear);
    const double dx = x - map.x(centre);
    const double dy = y - axisY;
    const double d = std::hypot(dx, dy);
    // Only when the circle was enlarged are the points moved outwards along their own direction. A
    // point 2 pixels from the centre lands `drawn` pixels from it, so the diameter still ends on
    // the circle. A point at the centre has no direction and stays.
    if (d > 0.0 && drawn > radius * map.scale) {
      x = map.x(centre) + dx * drawn / d;
      y = axisY + dy * drawn / d;
    }
  };
  double ax, ay, bx, by, px, py;
  at(faceA, ax, ay);
  at(faceB, bx, by);
  at(pole, px, py);
  if (drawn > 0.0)
    line(out, ax, ay, bx, by, kLeaderColour, "1", "diameter");
  static constexpr double kFaceRadius = 6.0;
  dot(out, ax, ay, kFaceRadius, kPointColour);
  scene.mark(ax, ay, kFaceRadius);
  dot(out, bx, by, kFaceRadius, kSecondColour);
  scene.mark(bx, by, kFaceRadius);
  dot(out, px, py, 4.0, kShearColour);
  scene.mark(px, py, 4.0);
  // The principal marks use the drawn radius, like the circle. With radius 0 both fall on the
  // centre.
  const double s1 = map.x(centre) + drawn;
  const double s2 = map.x(centre) - drawn;
  dot(out, s1, axisY, 4.0, kPrincipalColour);
  scene.mark(s1, axisY, 4.0);
  dot(out, s2, axisY, 4.0, kPrincipalColour);
  scene.mark(s2, axisY, 4.0);
  // The maximum shear mark is at the bottom, as positive shear points down in this plot.
  const double bottomY = axisY + drawn;
  if (drawn > 0.0) {
    dot(out, map.x(centre), bottomY, 4.0, kShearColour);
    scene.mark(map.x(centre), bottomY, 4.0);
  }
  const char faceAName[2] = {a, '\0'};
  const char faceBName[2] = {b, '\0'};
  // The literals are split because a hex escape takes all the hex digits that follow: without the
  // break the 1 would become part of \x83.
  placeLabel(out, scene, {s1, axisY, 4.0}, kPrincipalStyle,
             panel.stress() ? "\xCF\x83"
                              "1"
                            : "\xCE\xB5"
                              "1");
  placeLabel(out, scene, {s2, axisY, 4.0}, kPrincipalStyle,
             panel.stress() ? "\xCF\x83"
                              "2"
                            : "\xCE\xB5"
                              "2");
  placeLabel(out, scene, {ax, ay, kFaceRadius}, kPointStyle, faceAName);
  placeLabel(out, scene, {bx, by, kFaceRadius}, kSecondStyle, faceBName);
  placeLabel(out, scene, {px, py, 4.0}, kShearStyle, "pole");
  if (drawn > 0.0)
    placeLabel(out, scene, {map.x(centre), bottomY, 4.0}, kShearStyle,
               panel.stress() ? "\xCF\x84 max" : "\xCE\xB3/2 max");
  // The last argument turns the signs of the shear labels to match the points, whose shear was
  // negated for plotting.
  drawTicks(out, scene, map, frame, axisX, withOrigin, true);
  if (!withOrigin)
    text(out, frame.left, noteY, nullptr, kNoteStyle,
         "The origin is not shown: the normal axis starts near the circle.");
}

// ---- the table and the panel ----------------------------------------------

// A table row in the monospace font: each run of characters other than
// blanks in a <tspan> at its column's x. The row's text is UTF-8 (the units);
// a column is a character.
void tableRow(Output& out, double left, double y, double advance, const TextLine& row) {
  TextLine& l = out.start();
  l.add("<text x=\"")
      .number(left)
      .add("\" y=\"")
      .number(y)
      .add("\" font-size=\"12\" fill=\"black\">");
  const char* bytes = row.data();
  const int length = row.length();
  // Counts characters from the row's start, blanks included, so each run gets its own x. In a row
  // such as "P1  80" the second run starts at column 4, at left + 4 * advance.
  int column = 0;
  bool open = false;
  for (int i = 0; i < length; ++i) {
    const char c = bytes[i];
    if (c == ' ') {
      if (open)
        l.add("</tspan>");
      open = false;
    } else {
      if (!open)
        l.add("<tspan x=\"").number(left + advance * column).add("\">");
      open = true;
      if (c == '&')
        l.add("&amp;");
      else if (c == '<')
        l.add("&lt;");
      else if (c == '>')
        l.add("&gt;");
      else
        l.add(&c, 1);
    }
    // A UTF-8 continuation byte takes no column of its own.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
      ++column;
  }
  // A row that does not end in a blank still has its last span open.
  if (open)
    l.add("</tspan>");
  l.add("</text>");
  out.end();
}

inline constexpr int kMaxTableLines = kMaxRows + 8;

struct TableText {
  TextLine lines[kMaxTableLines];
  int count;
};

// Receives the table's lines one by one; `context` must point to a TableText. Lines beyond its
// capacity are dropped without a sign.
void keepLine(void* context, const char* bytes, int length) {
  TableText& t = *static_cast<TableText*>(context);
  if (t.count < kMaxTableLines) {
    t.lines[t.count].clear();
    t.lines[t.count++].add(bytes, length);
  }
}

// What a panel needs for drawing, worked out before the first output so that its size is known.
struct PanelLayout {
  PanelRows table;
  TableText text;
  double width;  // of the table's widest line
  PanelExtras extras;
  double tableLeft;  // beside the plots
};

void layOut(const PanelValues& panel, const AccurateValues& values, PanelLayout& layout) {
  // The extras come first, because a plane plot pushes the table to the right.
  computeExtras(panel, layout.extras);
  layout.tableLeft = layout.extras.plane ? kPlaneLeft + kPlotWidth + 36.0 : kTableLeft;
  buildTable(panel, values, layout.table);
  // The layouts are static and used again by the next picture, so the lines of an earlier one must
  // be discarded here.
  layout.text.count = 0;
  panelTableLines(panel, layout.table, keepLine, &layout.text);
  layout.width = 0.0;
  for (int i = 1; i < layout.text.count; ++i) {  // the title is drawn above the plot
    const TextLine& l = layout.text.lines[i];
    // Size 12 in the mono face must agree with what tableRow writes, or the panel's width would
    // not fit its table.
    layout.width =
        std::max(layout.width, measureText(l.data(), l.length(), 12.0, Face::Mono).width);
  }
}

int panelWidth(const PanelLayout& layout) {
  return static_cast<int>(std::ceil(layout.tableLeft + layout.width + 24.0));
}

int panelHeight(const PanelLayout& layout) {
  // The 34 is the offset of the first row in drawPanel. The count includes the title line, which
  // is not drawn in the table, so one spare row remains below it.
  const double tableBottom = kPlotTop + 34.0 + kTableRowHeight * layout.text.count + 12.0;
  return std::max(kMinimumPanelHeight, static_cast<int>(std::ceil(tableBottom)));
}

void drawPanel(Output& out, const PanelValues& panel, const AccurateValues& values,
               PanelLayout& layout, int left) {
  // The shift lets all the drawing code use coordinates that start at 0 in each panel. The group
  // is closed at the end of this function.
  out.start().add("<g class=\"panel\" transform=\"translate(").number(left).add(",0)\">");
  out.end();
  TextLine title;
  panelTitle(panel, title, false);
  constexpr TextStyle kTitleStyle{20.0, Face::SansBold, "black", false, false};
  text(out, 24.0, 34.0, nullptr, kTitleStyle, title.c_str());
  const Names names = panel.stress() ? Names{"\xCF\x83", "\xCF\x84", "n", "\xCF\x84 max"}
                                     : Names{"\xCE\xB5", "\xCE\xB3/2", "e", "\xCE\xB3/2 max"};
  text(out, 24.0, 56.0, nullptr, kNoteStyle,
       panel.stress() ? "Mohr circles: normal stress \xCF\x83 across, shear stress \xCF\x84 up"
                      : "Mohr circles: normal strain \xCE\xB5 across, half the engineering shear "
                        "\xCE\xB3/2 up");

  const Frame frame{kPlotLeft, kPlotTop, kPlotWidth, kPlotHeight};
  frameBox(out, frame);

  const double noteY = frame.top + frame.height + 22.0;
  int notes = 0;
  bool finitePrincipal = true;
  // One value that is not finite is enough to skip the circles, since the view is fitted to all
  // three.
  for (const Scalar& p : values.principal)
    finitePrincipal = finitePrincipal && finite(widen(p.value));
  if (finitePrincipal)
    notes = drawCircles(out, panel, values, layout.extras, names, frame, noteY);
  else
    text(out, frame.left + frame.width / 2.0, frame.top + frame.height / 2.0, "middle", kNoteStyle,
         "A principal value is not a finite number: no circles to draw.");
  // Warnings follow the notes of drawCircles, whose count sets the first free line.
  if (!values.finite) {
    text(out, frame.left, noteY + 18.0 * notes++, nullptr, kWarningStyle,
         "An entry of the tensor is not a finite number:");
    text(out, frame.left, noteY + 18.0 * notes++, nullptr, kWarningStyle,
         "the values are the report's.");
  } else if (!panel.principal.converged) {
    // In two lines, at its colon, to stay clear of the table.
    TextLine sentence;
    notConvergedSentence(sentence);
    char* words = const_cast<char*>(sentence.c_str());
    char* colon = std::strchr(words, ':');
    if (colon != nullptr) {
      // Cuts the sentence in place: the blank after the colon becomes the NUL, and the second part
      // starts one character later, so "a: b" is written as "a:" and "b". Without a colon the
      // sentence stays on one line.
      colon[1] = '\0';
      text(out, frame.left, noteY + 18.0 * notes++, nullptr, kWarningStyle, words);
      words = colon + 2;
    }
    text(out, frame.left, noteY + 18.0 * notes, nullptr, kWarningStyle, words);
  }

  if (layout.extras.plane) {
    out.start().add("<g class=\"plane\">");
    out.end();
    drawPlanePlot(out, panel, layout.extras.circle, noteY);
    out.start().add("</g>");
    out.end();
  }

  constexpr TextStyle kHeadStyle{13.0, Face::SansBold, "black", false, false};
  text(out, layout.tableLeft, kPlotTop + 8.0, nullptr, kHeadStyle,
       "Values: the float nearest each exact value");
  out.start().add("<g font-family=\"").add(kMonoFont).add("\">");
  out.end();
  // Each word of a row placed by its column, not by the blanks before it:
  // librsvg drops leading blanks, no-break ones too.
  const double advance = measureText(" ", 1, 12.0, Face::Mono).width;
  for (int i = 1; i < layout.text.count; ++i)
    tableRow(out, layout.tableLeft, kPlotTop + 34.0 + kTableRowHeight * (i - 1), advance,
             layout.text.lines[i]);
  out.start().add("</g>");
  out.end();
  out.start().add("</g>");
  out.end();
}

// One layout for each panel, filled by writePicture before drawing. The panel count must not
// exceed kMaxPanels.
PanelLayout layouts[kMaxPanels];

}  // namespace

void writePicture(const MohrValues& values, const MohrAccurate& accurate, LineSink sink,
                  void* context) {
  Output out{sink, context, {}};
  int width = 0;
  int height = kMinimumPanelHeight;
  for (int i = 0; i < values.panelCount; ++i) {
    layOut(values.panels[i], accurate.panels[i], layouts[i]);
    width = std::max(width, panelWidth(layouts[i]));
    height = std::max(height, panelHeight(layouts[i]));
  }
  // All panels get the width of the widest one: widths of 700 and 900 make a picture of 1800, with
  // the second panel starting at 900.
  const int total = width * values.panelCount;
  out.start().add("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  out.end();
  out.start()
      .add("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"")
      .number(total)
      .add("\" height=\"")
      .number(height)
      .add("\" viewBox=\"0 0 ")
      .number(total)
      .add(" ")
      .number(height)
      .add("\" font-family=\"")
      .add(kFont)
      .add("\">");
  out.end();
  out.start().add("<rect width=\"100%\" height=\"100%\" fill=\"white\"/>");
  out.end();
  for (int i = 0; i < values.panelCount; ++i)
    drawPanel(out, values.panels[i], accurate.panels[i], layouts[i], i * width);
  out.start().add("</svg>");
  out.end();
}

}  // namespace mohr
