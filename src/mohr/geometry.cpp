/*
 * Works out where a picture's parts go and how its axes are marked, keeping no state between
 * calls. Principal values become circles, circles and extra points become ranges, and fitView
 * turns such ranges and a pixel frame into the map from data to canvas. For the axes, a span gives
 * a step, the step and a range give whole tick indices, and each label is spelt from integers, so
 * it carries no rounding.
 */
#include "mohr/geometry.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace mohr {

namespace {

Circle through(double a, double b) {
  const double difference = a > b ? a - b : b - a;
  return {(a + b) / 2.0, difference / 2.0};
}

// A comparison with NaN is false, so a NaN in b leaves a as the result. pictureRanges passes the
// bound it holds as a, and a NaN point therefore does not move it.
double smaller(double a, double b) {
  return b < a ? b : a;
}
double larger(double a, double b) {
  return b > a ? b : a;
}

}  // namespace

MohrCircles mohrCircles(double p1, double p2, double p3) {
  return {through(p1, p3), through(p2, p3), through(p1, p2)};
}

ViewRanges pictureRanges(const MohrCircles& circles, bool withOrigin, const PlotPoint* points,
                         int pointCount, double margin) {
  const Circle& c = circles.large;
  ViewRanges r{{c.centre - c.radius, c.centre + c.radius}, {-c.radius, c.radius}};
  if (withOrigin)
    r.normal = {smaller(0.0, r.normal.low), larger(0.0, r.normal.high)};
  for (int i = 0; i < pointCount; ++i) {
    const PlotPoint& p = points[i];
    r.normal = {smaller(r.normal.low, p.normal), larger(r.normal.high, p.normal)};
    const double reach = p.shear < 0.0 ? -p.shear : p.shear;
    r.shear = {smaller(r.shear.low, -reach), larger(r.shear.high, reach)};
  }
  // One extent pads both axes, so the border is equally wide under a common scale: normal [0, 10],
  // shear [-5, 5] and margin 0.1 become [-1, 11] and [-6, 6].
  const double extent = larger(r.normal.high - r.normal.low, r.shear.high - r.shear.low) * margin;
  r.normal = {r.normal.low - extent, r.normal.high + extent};
  r.shear = {r.shear.low - extent, r.shear.high + extent};
  return r;
}

bool originInView(const MohrCircles& circles) {
  const Circle& c = circles.large;
  const double low = smaller(0.0, c.centre - c.radius);
  const double high = larger(0.0, c.centre + c.radius);
  // Centre 100 and radius 10 leave the origin out, as 80 < 110; radius 20 keeps it, as 160 is not
  // below 120. The negated test also answers true for NaN.
  return !(4.0 * (c.radius + c.radius) < high - low);
}

ViewMap fitView(Range normal, Range shear, Frame frame) {
  double spanX = normal.high - normal.low;
  double spanY = shear.high - shear.low;
  if (!(spanX > 0.0) && !(spanY > 0.0)) {
    normal = {normal.low - 1.0, normal.low + 1.0};
    shear = {shear.low - 1.0, shear.low + 1.0};
    spanX = 2.0;
    spanY = 2.0;
  }
  double scale;
  if (!(spanX > 0.0))
    scale = frame.height / spanY;
  else if (!(spanY > 0.0))
    scale = frame.width / spanX;
  else
    scale = smaller(frame.width / spanX, frame.height / spanY);
  ViewMap map;
  map.scale = scale;
  // The centre of each range at the centre of the frame.
  map.centre = (normal.low + normal.high) / 2.0;
  map.centreX = frame.left + frame.width / 2.0;
  // x() reads scale, centre and centreX, so those three must be set first.
  map.originX = map.x(0.0);
  map.originY = (frame.top + frame.height / 2.0) + ((shear.low + shear.high) / 2.0) * scale;
  return map;
}

TickStep chooseTickStep(double span, int maxTicks) {
  const double wanted = span / maxTicks;
  // An infinite value would keep the second loop below running for ever, so it gets step 1, as do
  // zero, negative and NaN ones.
  if (!(wanted > 0.0) || !(wanted < std::numeric_limits<double>::infinity()))
    return {1, 0, 1.0};
  // power: the largest power of ten not above `wanted`.
  double power = 1.0;
  int exponent = 0;
  while (power > wanted) {
    power /= 10.0;
    --exponent;
  }
  while (power * 10.0 <= wanted) {
    power *= 10.0;
    ++exponent;
  }
  static constexpr int kMantissas[] = {1, 2, 5};
  for (int m : kMantissas) {
    if (m * power >= wanted)
      return {m, exponent, m * power};
  }
  return {1, exponent + 1, power * 10.0};
}

TickIndices tickIndices(Range range, const TickStep& step) {
  const double first = std::ceil(range.low / step.value);
  const double last = std::floor(range.high / step.value);
  // Tested before the casts, since converting a NaN or a double beyond long long is undefined; the
  // negation brings NaN here too.
  if (!(first >= -kMaxTickIndex && last <= kMaxTickIndex))
    return {1, 0};
  return {static_cast<long long>(first), static_cast<long long>(last)};
}

int tickLabel(long long index, const TickStep& step, char* out) {
  long long n = index * step.mantissa;
  int exponent = step.exponent;
  // Zero leaves here because the loop that strips zeros would never end on it.
  if (n == 0) {
    out[0] = '0';
    return 1;
  }
  // Trailing zeros of n move into the exponent.
  while (n % 10 == 0) {
    n /= 10;
    ++exponent;
  }
  int length = 0;
  if (n < 0) {
    out[length++] = '-';
    n = -n;
  }
  char digits[24];
  int count = 0;
  for (long long rest = n; rest > 0; rest /= 10)
    digits[count++] = static_cast<char>('0' + rest % 10);
  // digits[] holds the digits from the last one; value = digits * 10^exponent.
  const int pointPosition = count + exponent;  // digits before the point
  if (exponent >= 0 && pointPosition <= 6) {
    for (int i = count - 1; i >= 0; --i)
      out[length++] = digits[i];
    for (int i = 0; i < exponent; ++i)
      out[length++] = '0';
  } else if (exponent < 0 && pointPosition > -4) {
    // Index 3 of step 5 * 10^-3 is 15 * 10^-3: pointPosition is -1, so one zero follows the point,
    // giving 0.015.
    if (pointPosition <= 0) {
      out[length++] = '0';
      out[length++] = '.';
      for (int i = pointPosition; i < 0; ++i)
        out[length++] = '0';
      for (int i = count - 1; i >= 0; --i)
        out[length++] = digits[i];
    } else {
      for (int i = count - 1; i >= 0; --i) {
        out[length++] = digits[i];
        if (i == count - pointPosition)
          out[length++] = '.';
      }
    }
  } else {
    out[length++] = digits[count - 1];
    if (count > 1) {
      out[length++] = '.';
      for (int i = count - 2; i >= 0; --i)
        out[length++] = digits[i];
    }
    // pointPosition is above 6 or below -3 here, so e is never 0 and the loop below writes at
    // least one digit.
    int e = pointPosition - 1;
    out[length++] = 'e';
    out[length++] = e < 0 ? '-' : '+';
    if (e < 0)
      e = -e;
    if (e < 10)
      out[length++] = '0';
    char expDigits[8];
    int expCount = 0;
    for (; e > 0; e /= 10)
      expDigits[expCount++] = static_cast<char>('0' + e % 10);
    for (int i = expCount - 1; i >= 0; --i)
      out[length++] = expDigits[i];
  }
  return length;
}

}  // namespace mohr
