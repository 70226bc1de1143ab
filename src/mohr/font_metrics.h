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

}  // namespace mohr
