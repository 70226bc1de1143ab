/*
 * Builds an output line by appending to one fixed buffer. The byte-wise add does the storing for
 * the other appending methods: it stops at the capacity and counts a column for each character
 * rather than each byte, which padTo relies on. Methods return the line itself, so calls can be
 * chained.
 */
#include "mohr/text_line.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "mohr/shortest_digits.h"

namespace mohr {

TextLine& TextLine::add(const char* bytes, int count) {
  for (int i = 0; i < count && length_ < kCapacity; ++i) {
    text_[length_++] = bytes[i];
    // A UTF-8 continuation byte does not start a column.
    if ((static_cast<unsigned char>(bytes[i]) & 0xC0) != 0x80)
      ++columns_;
  }
  return *this;
}

TextLine& TextLine::add(const char* text) {
  return add(text, static_cast<int>(std::strlen(text)));
}

TextLine& TextLine::number(double value) {
  if (!std::isfinite(value))
    return add("0");
  // The largest double has 309 digits before the point; with a sign, the point and two decimals
  // that is 313 characters, so the conversion fits.
  char digits[400];
  const auto written =
      std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 2);
  return add(digits, static_cast<int>(written.ptr - digits));
}

TextLine& TextLine::real(float value) {
  char digits[kShortestCapacity];
  return add(digits, shortestDigits(value, digits));
}

TextLine& TextLine::latin1(const char* bytes, int count, bool xml) {
  while (count > 0 && bytes[count - 1] == ' ')
    --count;
  for (int i = 0; i < count; ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (!xml && (c == '&' || c == '<' || c == '>' || c == '"'))
      add(bytes + i, 1);
    else if (c == '&')
      add("&amp;");
    else if (c == '<')
      add("&lt;");
    else if (c == '>')
      add("&gt;");
    else if (c == '"')
      add("&quot;");
    else if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0))
      add("\xEF\xBF\xBD");
    else if (c < 0x80)
      add(bytes + i, 1);
    else {
      // Two-byte UTF-8: the top two bits go into the lead byte, the low six into the next. 0xE9
      // gives 0xC3 0xA9.
      const char pair[2] = {static_cast<char>(0xC0 | (c >> 6)),
                            static_cast<char>(0x80 | (c & 0x3F))};
      add(pair, 2);
    }
  }
  return *this;
}

TextLine& TextLine::padTo(int column) {
  do
    add(" ", 1);
  while (columns_ < column);
  return *this;
}

TextLine& TextLine::spaces(int count) {
  for (int i = 0; i < count; ++i)
    add(" ", 1);
  return *this;
}

TextLine& TextLine::trimEnd() {
  while (length_ > 0 && text_[length_ - 1] == ' ') {
    --length_;
    --columns_;
  }
  return *this;
}

}  // namespace mohr
