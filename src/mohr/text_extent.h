#pragma once

namespace mohr {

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
