/*
 * Adds up the advances of a UTF-8 text's characters and keeps the extremes of their ink. All faces
 * share one sorted list of codes: the position found there also picks the entry in the face's own
 * table. The sums stay integers in 1/2048 of the font size and are scaled once at the end.
 */
#include "mohr/text_extent.h"

#include <algorithm>

#include "mohr/font_metrics.h"

namespace mohr {
namespace {

constexpr GlyphMetrics kUnknown{2048, -512, 1946};

const GlyphMetrics& glyph(char32_t code, const GlyphMetrics* table) {
  const char32_t* end = kMetricCodes + kMetricCount;
  const char32_t* at = std::lower_bound(kMetricCodes, end, code);
  return at != end && *at == code ? table[at - kMetricCodes] : kUnknown;
}

}  // namespace

TextExtent measureText(const char* utf8, int length, double size, Face face) {
  const GlyphMetrics* table = face == Face::Sans       ? kSans
                              : face == Face::SansBold ? kSansBold
                                                       : kMono;
  int advance = 0;
  int low = 0;
  int high = 0;
  for (int i = 0; i < length;) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    char32_t code = c;
    int count = 1;
    if (c >= 0xF0) {
      code = c & 0x07;
      count = 4;
    } else if (c >= 0xE0) {
      code = c & 0x0F;
      count = 3;
    } else if (c >= 0xC0) {
      code = c & 0x1F;
      count = 2;
    }
    // A sequence cut off by the end of the text is decoded from the bytes present, so nothing at
    // or past length is read.
    for (int k = 1; k < count && i + k < length; ++k)
      code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += count;
    const GlyphMetrics& g = glyph(code, table);
    advance += g.advance;
    low = std::min(low, static_cast<int>(g.inkLow));
    high = std::max(high, static_cast<int>(g.inkHigh));
  }
  const double scale = size / 2048.0;
  return {advance * scale, high * scale, -low * scale};
}

}  // namespace mohr
