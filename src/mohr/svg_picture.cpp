#include "mohr/svg_picture.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "mohr/geometry.h"
#include "mohr/value_table.h"

namespace mohr {
namespace {

constexpr char kFont[] = "DejaVu Sans, Arial, sans-serif";
constexpr char kMonoFont[] = "DejaVu Sans Mono, monospace";
constexpr char kCircleColour[] = "#1f4e8c";
constexpr char kShadeColour[] = "#d6e4f5";
constexpr char kPrincipalColour[] = "#b03a2e";
constexpr char kShearColour[] = "#1e8449";
constexpr char kPointColour[] = "#d35400";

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

bool finite(double v) {
  return std::isfinite(v);
}

// <text x y [anchor] [extra]>content</text>, content already escaped.
void text(Output& out, double x, double y, const char* anchor, const char* style,
          const char* content) {
  TextLine& l = out.start();
  l.add("<text x=\"").number(x).add("\" y=\"").number(y).add("\"");
  if (anchor != nullptr)
    l.add(" text-anchor=\"").add(anchor).add("\"");
  if (style != nullptr)
    l.add(" ").add(style);
  l.add(">").add(content).add("</text>");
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

void line(Output& out, double x1, double y1, double x2, double y2, const char* style) {
  out.start()
      .add("<line x1=\"")
      .number(x1)
      .add("\" y1=\"")
      .number(y1)
      .add("\" x2=\"")
      .number(x2)
      .add("\" y2=\"")
      .number(y2)
      .add("\" ")
      .add(style)
      .add("/>");
  out.end();
}

// A whole circle as two arcs, for the shaded path.
void addCirclePath(TextLine& l, double cx, double cy, double r) {
  l.add("M").number(cx - r).add(",").number(cy);
  l.add(" A").number(r).add(",").number(r).add(" 0 1 0 ").number(cx + r).add(",").number(cy);
  l.add(" A").number(r).add(",").number(r).add(" 0 1 0 ").number(cx - r).add(",").number(cy);
  l.add(" Z ");
}

// Circles below half a pixel are drawn as dots.
bool visible(const Circle& c, const ViewMap& map) {
  return c.radius * map.scale >= 0.5;
}

struct Axes {
  const char* normal;
  const char* shear;
  const char* point;
  const char* maximum;
};

void drawTicks(Output& out, const ViewMap& map, const Frame& frame) {
  const Range normal{(frame.left - map.originX) / map.scale,
                     (frame.left + frame.width - map.originX) / map.scale};
  const Range shear{(map.originY - (frame.top + frame.height)) / map.scale,
                    (map.originY - frame.top) / map.scale};
  const TickStep step = chooseTickStep(normal.high - normal.low, 7);
  char label[32];
  const TickIndices across = tickIndices(normal, step);
  for (long long i = across.first; i <= across.last; ++i) {
    const double x = map.x(static_cast<double>(i) * step.value);
    line(out, x, map.originY - 4.0, x, map.originY + 4.0, "stroke=\"#333\" stroke-width=\"1\"");
    label[tickLabel(i, step, label)] = '\0';
    if (i == 0)
      text(out, x - 4.0, map.originY + 17.0, "end",
           "font-size=\"12\" fill=\"#333\" stroke=\"white\" stroke-width=\"3\" "
           "paint-order=\"stroke\"",
           label);
    else
      text(out, x, map.originY + 17.0, "middle",
           "font-size=\"12\" fill=\"#333\" stroke=\"white\" stroke-width=\"3\" "
           "paint-order=\"stroke\"",
           label);
  }
  const TickIndices up = tickIndices(shear, step);
  for (long long i = up.first; i <= up.last; ++i) {
    if (i == 0)
      continue;
    const double y = map.y(static_cast<double>(i) * step.value);
    line(out, map.originX - 4.0, y, map.originX + 4.0, y, "stroke=\"#333\" stroke-width=\"1\"");
    label[tickLabel(i, step, label)] = '\0';
    text(
        out, map.originX - 7.0, y + 4.0, "end",
        "font-size=\"12\" fill=\"#333\" stroke=\"white\" stroke-width=\"3\" paint-order=\"stroke\"",
        label);
  }
}

void drawCircles(Output& out, const PanelValues& panel, const Axes& names, const Frame& frame) {
  const double p1 = widen(panel.principal[0]);
  const double p2 = widen(panel.principal[1]);
  const double p3 = widen(panel.principal[2]);
  const MohrCircles circles = mohrCircles(p1, p2, p3);
  const double sn = widen(panel.firstNormal);
  const double st = widen(panel.firstShear);
  const bool hasPoint = finite(sn) && finite(st);
  const ViewRanges ranges = pictureRanges(circles, hasPoint, sn, st, kViewMargin);
  const ViewMap map = fitView(ranges.normal, ranges.shear, frame);
  const double axisY = map.originY;

  // The region between the large circle and the two small ones.
  if (visible(circles.large, map)) {
    TextLine& l = out.start();
    l.add("<path fill=\"").add(kShadeColour).add("\" fill-rule=\"evenodd\" stroke=\"none\" d=\"");
    addCirclePath(l, map.x(circles.large.centre), axisY, circles.large.radius * map.scale);
    for (const Circle* c : {&circles.lower, &circles.upper})
      if (visible(*c, map))
        addCirclePath(l, map.x(c->centre), axisY, c->radius * map.scale);
    l.add("\"/>");
    out.end();
  }

  // Axes through the origin across the whole plot.
  line(out, frame.left, axisY, frame.left + frame.width, axisY,
       "stroke=\"#333\" stroke-width=\"1.2\"");
  line(out, map.originX, frame.top, map.originX, frame.top + frame.height,
       "stroke=\"#333\" stroke-width=\"1.2\"");
  text(out, frame.left + frame.width + 6.0, axisY + 5.0, nullptr,
       "font-size=\"16\" font-style=\"italic\"", names.normal);
  text(out, map.originX, frame.top - 8.0, "middle", "font-size=\"16\" font-style=\"italic\"",
       names.shear);
  drawTicks(out, map, frame);

  for (const Circle* c : {&circles.large, &circles.lower, &circles.upper}) {
    const bool large = c == &circles.large;
    if (visible(*c, map)) {
      out.start()
          .add("<circle cx=\"")
          .number(map.x(c->centre))
          .add("\" cy=\"")
          .number(axisY)
          .add("\" r=\"")
          .number(c->radius * map.scale)
          .add("\" fill=\"none\" stroke=\"")
          .add(kCircleColour)
          .add(large ? "\" stroke-width=\"2.5\"/>" : "\" stroke-width=\"1.5\"/>");
      out.end();
    } else if (large) {
      dot(out, map.x(c->centre), axisY, 5.0, kCircleColour);
    }
  }

  // P1, P2, P3 on the axis, labelled clear of each other.
  const double x1 = map.x(p1);
  const double x2 = map.x(p2);
  const double x3 = map.x(p3);
  for (double x : {x1, x2, x3})
    dot(out, x, axisY, 4.0, kPrincipalColour);
  constexpr char kLabelStyle[] =
      "font-size=\"14\" font-weight=\"bold\" fill=\"#b03a2e\" stroke=\"white\" stroke-width=\"3\" "
      "paint-order=\"stroke\"";
  text(out, x1 + 6.0, axisY - 7.0, nullptr, kLabelStyle, "P1");
  if (secondLabelBelow(x1, x2, 30.0))
    text(out, x2 + 6.0, axisY + 33.0, nullptr, kLabelStyle, "P2");
  else
    text(out, x2 + 6.0, axisY - 7.0, nullptr, kLabelStyle, "P2");
  text(out, x3 - 6.0, axisY - 7.0, "end", kLabelStyle, "P3");

  // The maximum shear at the top of the large circle.
  const double topX = map.x(circles.large.centre);
  const double topY = map.y(circles.large.radius);
  if (visible(circles.large, map)) {
    dot(out, topX, topY, 4.0, kShearColour);
    text(out, topX, topY - 9.0, "middle", "font-size=\"14\" fill=\"#1e8449\"", names.maximum);
  }

  if (hasPoint) {
    const double px = map.x(sn);
    const double py = map.y(st);
    dot(out, px, py, 5.0, kPointColour);
    double labelY = py - 8.0;
    const double toTopX = px - topX;
    const double toTopY = py - topY;
    if (toTopX * toTopX + toTopY * toTopY < 36.0 * 36.0)
      labelY = py + 18.0;  // clear of the maximum shear's label
    else if (axisY - py < 14.0)
      labelY = axisY - 26.0;  // clear of the P labels on the axis
    text(out, px + 7.0, labelY, nullptr, "font-size=\"15\" font-weight=\"bold\" fill=\"#d35400\"",
         names.point);
  } else {
    text(out, frame.left, frame.top + frame.height + 42.0, nullptr, "font-size=\"13\"",
         "The first direction gives no point: its normal or shear part is not a number.");
  }
}

struct TableDrawing {
  Output* out;
  double y;
};

void tableRow(void* context, const char* label, const TextLine& value, bool directionRow) {
  TableDrawing& table = *static_cast<TableDrawing*>(context);
  const double x = kPlotLeft + kPlotWidth + 36.0;
  constexpr char kStyle[] = "font-size=\"12\"";
  TextLine escaped;
  escaped.latin1(label, static_cast<int>(std::strlen(label)));
  constexpr char kDirectionStyle[] = "font-size=\"11\" fill=\"#555\"";
  text(*table.out, x, table.y, nullptr, directionRow ? kDirectionStyle : kStyle, escaped.c_str());
  TextLine content;
  content.add(value.data(), value.length());
  text(*table.out, x + (directionRow ? 88.0 : 190.0), table.y, nullptr,
       directionRow ? kDirectionStyle : kStyle, content.c_str());
  table.y += directionRow ? 22.0 : 17.0;
}

void drawPanel(Output& out, const PanelValues& panel, int index) {
  out.start().add("<g transform=\"translate(").number(index * kPanelWidth).add(",0)\">");
  out.end();
  TextLine title;
  panelTitle(panel, title, true);
  text(out, 24.0, 34.0, nullptr, "font-size=\"20\" font-weight=\"bold\"", title.c_str());
  const Axes names = panel.stress ? Axes{"\xCF\x83", "\xCF\x84", "n", "\xCF\x84 max"}
                                  : Axes{"\xCE\xB5", "\xCE\xB3/2", "e", "\xCE\xB3/2 max"};
  text(out, 24.0, 56.0, nullptr, "font-size=\"13\" fill=\"#444\"",
       panel.stress ? "Mohr circles: normal stress \xCF\x83 across, shear stress \xCF\x84 up"
                    : "Mohr circles: normal strain \xCE\xB5 across, half the engineering shear "
                      "\xCE\xB3/2 up");

  const Frame frame{kPlotLeft, kPlotTop, kPlotWidth, kPlotHeight};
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

  bool finitePrincipal = true;
  for (float p : panel.principal)
    finitePrincipal = finitePrincipal && finite(widen(p));
  if (finitePrincipal)
    drawCircles(out, panel, names, frame);
  else
    text(out, frame.left + frame.width / 2.0, frame.top + frame.height / 2.0, "middle",
         "font-size=\"15\"", "A principal value is not a finite number: no circles to draw.");
  if (!panel.converged)
    text(out, frame.left, frame.top + frame.height + 24.0, nullptr,
         "font-size=\"13\" fill=\"#b03a2e\"", kNotConverged);

  const double tableX = kPlotLeft + kPlotWidth + 36.0;
  text(out, tableX, kPlotTop + 8.0, nullptr, "font-size=\"13\" font-weight=\"bold\"",
       "Values (shortest digits of each float)");
  out.start().add("<g font-family=\"").add(kMonoFont).add("\">");
  out.end();
  TableDrawing table{&out, kPlotTop + 34.0};
  tableRows(panel, tableRow, &table);
  out.start().add("</g>");
  out.end();
  out.start().add("</g>");
  out.end();
}

}  // namespace

void writePicture(const MohrValues& values, LineSink sink, void* context) {
  Output out{sink, context, {}};
  const int width = kPanelWidth * values.panelCount;
  out.start().add("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  out.end();
  out.start()
      .add("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"")
      .number(width)
      .add("\" height=\"")
      .number(kPanelHeight)
      .add("\" viewBox=\"0 0 ")
      .number(width)
      .add(" ")
      .number(kPanelHeight)
      .add("\" font-family=\"")
      .add(kFont)
      .add("\">");
  out.end();
  out.start().add("<rect width=\"100%\" height=\"100%\" fill=\"white\"/>");
  out.end();
  for (int i = 0; i < values.panelCount; ++i)
    drawPanel(out, values.panels[i], i);
  out.start().add("</svg>");
  out.end();
}

}  // namespace mohr
