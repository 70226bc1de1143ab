#pragma once

namespace mohr {

// A character's advance and the lowest and highest point of its ink, in
// units of 1/2048 em, y upwards, as the DejaVu fonts give them.
struct GlyphMetrics {
  short advance;
  short inkLow;
  short inkHigh;
};

inline constexpr int kMetricCount = 200;
extern const char32_t kMetricCodes[kMetricCount];  // ascending
extern const GlyphMetrics kSans[kMetricCount];
extern const GlyphMetrics kSansBold[kMetricCount];
extern const GlyphMetrics kMono[kMetricCount];

enum class Face { Sans, SansBold, Mono };

// The box a text takes: its width and its ink above and below the baseline,
// in pixels at font size `size`, of UTF-8 text. A character the table does
// not hold counts as a wide one.
struct TextExtent {
  double width;
  double above;
  double below;
};
TextExtent measureText(const char* utf8, int length, double size, Face face);

}  // namespace mohr
