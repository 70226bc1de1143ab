// The picture's marks and circles stand at the values of its table: over the
// structured corpus, each panel's P marks, circles, τ max mark and the points
// n and m are read back from MOHR.SVG and compared, in one affine map taken
// from the P1 and P3 marks, with the accurate values, within the rounding of
// the picture's coordinates (two decimals).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include "analysis/run_state.h"
#include "mohr/pass_adapter.h"
#include "mohr/svg_picture.h"
#include "mohr/value_table.h"
#include "mohr/widening.h"
#include "structured_corpus.h"

namespace {

using mohr::AccurateValues;
using mohr::widen;

#ifndef MOHR_PICTURE_SAMPLE
#define MOHR_PICTURE_SAMPLE 3000
#endif

// The coordinates are written with two decimals; a position derived from two
// of them through the scale is off by a few hundredths at most.
constexpr double kTolerance = 0.05;

struct Dot {
  double x, y, r;
  std::string fill;
};

struct Picture {
  std::vector<Dot> dots;     // filled circles, in the order drawn
  std::vector<Dot> circles;  // Mohr circles (no fill), large first
  static constexpr double kUnread = std::numeric_limits<double>::quiet_NaN();
  double axisY = kUnread;
  double frameLeft = kUnread, frameRight = kUnread;
};

void gather(void* context, const char* bytes, int length) {
  static_cast<std::string*>(context)->append(bytes, static_cast<std::size_t>(length)).append("\n");
}

Picture readPicture(const std::string& svg) {
  Picture p;
  static const std::regex circle(
      R"re(<circle cx="([-0-9.e+]+)" cy="([-0-9.e+]+)" r="([-0-9.e+]+)" fill="([^"]*)")re");
  static const std::regex axis(R"re(<line class="axis" x1="[^"]*" y1="([-0-9.e+]+)")re");
  static const std::regex frame(R"re(<rect x="([-0-9.e+]+)" y="[^"]*" width="([-0-9.e+]+)")re");
  std::size_t start = 0;
  while (start < svg.size()) {
    std::size_t end = svg.find('\n', start);
    if (end == std::string::npos)
      end = svg.size();
    const std::string line = svg.substr(start, end - start);
    start = end + 1;
    std::smatch m;
    if (line.compare(0, 7, "<circle") == 0 && std::regex_search(line, m, circle)) {
      const Dot d{std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), m[4]};
      (d.fill == "none" ? p.circles : p.dots).push_back(d);
    } else if (std::isnan(p.axisY) && line.compare(0, 18, "<line class=\"axis\"") == 0 &&
               std::regex_search(line, m, axis)) {
      p.axisY = std::stod(m[1]);
    } else if (std::isnan(p.frameLeft) && line.compare(0, 8, "<rect x=") == 0 &&
               std::regex_search(line, m, frame)) {
      p.frameLeft = std::stod(m[1]);
      p.frameRight = p.frameLeft + std::stod(m[2]);
    }
  }
  return p;
}

std::vector<Dot> dotsOf(const Picture& p, const char* fill, double r) {
  std::vector<Dot> found;
  for (const Dot& d : p.dots)
    if (d.fill == fill && d.r == r)
      found.push_back(d);
  return found;
}

// The report's pass on the corpus input: the panel as the companion has it.
void panelOf(long index, mohr::MohrValues& values) {
  mohr::PanelValues input{};
  mohr_corpus::structuredInput(index, input);
  analysis::RunState& s = analysis::runState;
  s = analysis::RunState{};
  s.caseType = 1;
  std::memcpy(s.units, "MPa       ", sizeof s.units);
  s.tensor = input.tensor;
  s.firstVector = input.firstVector;
  s.secondVector = input.secondVector;
  mohr::computePanels(s, values);
}

struct Expect {
  const char* what;
  double got;
  double want;
};

TEST(PictureMarks, StandAtTheTablesValuesOverTheStructuredCorpus) {
  static mohr::MohrValues values;
  static mohr::MohrAccurate accurate;
  long checked = 0, scaled = 0;
  int reported = 0;
  for (long n = 0; n < MOHR_PICTURE_SAMPLE; ++n) {
    panelOf(n, values);
    ASSERT_EQ(values.panelCount, 1);
    mohr::computeAllAccurate(values, accurate);
    const AccurateValues& a = accurate.panels[0];
    if (!a.finite)
      continue;
    double p[3];
    for (int k = 0; k < 3; ++k)
      p[k] = widen(a.principal[k].value);
    if (!std::isfinite(p[0]) || !std::isfinite(p[2]))
      continue;
    std::string svg;
    mohr::writePicture(values, accurate, gather, &svg);
    const Picture pic = readPicture(svg);
    const std::vector<Dot> marks = dotsOf(pic, "#b03a2e", 4.0);
    ++checked;
    std::vector<Expect> expect;
    const auto fail = [&](const std::string& why) {
      if (reported++ < 20)
        ADD_FAILURE() << "input " << n << ": " << why;
    };
    if (marks.size() != 3) {
      fail("P marks: " + std::to_string(marks.size()));
      continue;
    }
    for (const Dot& d : pic.dots)
      if (d.x < pic.frameLeft || d.x > pic.frameRight)
        fail("a mark outside the plot, at " + std::to_string(d.x));
    for (int k = 0; k < 3; ++k)
      expect.push_back({"P mark's row", marks[static_cast<std::size_t>(k)].y, pic.axisY});
    const double x1 = marks[0].x, x3 = marks[2].x;
    const std::vector<Dot> tops = dotsOf(pic, "#1e8449", 4.0);
    const std::vector<Dot> firsts = dotsOf(pic, "#d35400", 7.0);
    const std::vector<Dot> seconds = dotsOf(pic, "#7d3c98", 7.0);
    if (x1 - x3 < 20.0) {
      // Too close for a scale: the P marks and the circles' centres stand together.
      if (p[0] == p[2])
        for (int k = 0; k < 3; ++k)
          expect.push_back({"P marks together", marks[static_cast<std::size_t>(k)].x, x1});
    } else {
      ++scaled;
      const double scale = (x1 - x3) / (p[0] - p[2]);
      const auto x = [&](double v) { return x3 + (v - p[2]) * scale; };
      const auto y = [&](double v) { return pic.axisY - v * scale; };
      const auto radius = [&](double r) { return r > 0.0 ? std::max(r * scale, 7.0) : 0.0; };
      expect.push_back({"P2 mark", marks[1].x, x(p[1])});
      // Each circle drawn with its centre (Pi + Pj) / 2 and radius |Pi - Pj| / 2.
      const double pairs[3][2] = {{p[0], p[2]}, {p[1], p[2]}, {p[0], p[1]}};
      std::size_t drawn = 0;
      for (const auto& pair : pairs) {
        const double r = radius((pair[0] - pair[1]) / 2.0);
        if (r == 0.0)
          continue;
        if (drawn >= pic.circles.size()) {
          fail("a circle is missing");
          break;
        }
        const Dot& c = pic.circles[drawn++];
        expect.push_back({"circle's centre", c.x, x((pair[0] + pair[1]) / 2.0)});
        expect.push_back({"circle's row", c.y, pic.axisY});
        expect.push_back({"circle's radius", c.r, r});
      }
      if (drawn != pic.circles.size())
        fail("circles: " + std::to_string(pic.circles.size()) + ", want " + std::to_string(drawn));
      if (tops.size() == 1) {
        expect.push_back({"shear mark across", tops[0].x, x((p[0] + p[2]) / 2.0)});
        expect.push_back({"shear mark up", tops[0].y, pic.axisY - radius((p[0] - p[2]) / 2.0)});
      } else {
        fail("maximum shear marks: " + std::to_string(tops.size()));
      }
      const mohr::Scalar* parts[2][2] = {{&a.firstNormal, &a.firstShear},
                                         {&a.secondNormal, &a.secondShear}};
      const std::vector<Dot>* points[2] = {&firsts, &seconds};
      for (int i = 0; i < 2; ++i) {
        const bool shown = parts[i][0]->defined && parts[i][1]->defined &&
                           std::isfinite(widen(parts[i][0]->value)) &&
                           std::isfinite(widen(parts[i][1]->value));
        if (points[i]->size() != (shown ? 1u : 0u)) {
          fail(std::string(i == 0 ? "n" : "m") + " points: " + std::to_string(points[i]->size()));
        } else if (shown) {
          expect.push_back(
              {i == 0 ? "n across" : "m across", (*points[i])[0].x, x(widen(parts[i][0]->value))});
          expect.push_back(
              {i == 0 ? "n up" : "m up", (*points[i])[0].y, y(widen(parts[i][1]->value))});
        }
      }
    }
    for (const Expect& e : expect)
      if (!(std::fabs(e.got - e.want) <= kTolerance))
        fail(std::string(e.what) + " at " + std::to_string(e.got) + ", the values put it at " +
             std::to_string(e.want));
  }
  // The corpus is mostly of states whose circles have room: the comparison
  // above is no empty one.
  EXPECT_GT(scaled, checked / 2) << checked << " pictures";
}

}  // namespace
