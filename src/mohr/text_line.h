#pragma once

#include "textio/writers/record_item.h"

namespace mohr {

// Receives each finished line, without terminator; the writers' sink type.
using LineSink = textio::RecordSink;

// One line of output built in a fixed buffer; what would pass its end is
// dropped (no line of the picture or the table comes near it).
class TextLine {
 public:
  static constexpr int kCapacity = 1024;

  void clear() {
    length_ = 0;
    columns_ = 0;
  }
  const char* data() const { return text_; }
  // The text with a NUL after it.
  const char* c_str() {
    text_[length_] = '\0';
    return text_;
  }
  int length() const { return length_; }

  TextLine& add(const char* text);
  TextLine& add(const char* bytes, int count);
  // A coordinate with two decimals; a value that is not finite writes "0",
  // so no NaN or infinity ever reaches an attribute.
  TextLine& number(double value);
  // The shortest digits of a float, or its name when it is not a number.
  TextLine& real(float value);
  // ISO-8859-1 bytes as UTF-8, with the XML specials escaped when `xml`;
  // control characters become U+FFFD. Trailing blanks are dropped.
  TextLine& latin1(const char* bytes, int count, bool xml = true);
  // Spaces up to column `column` (at least one).
  TextLine& padTo(int column);
  // `count` spaces (none when it is not positive).
  TextLine& spaces(int count);
  // Drops the blanks at the end.
  TextLine& trimEnd();

  void send(LineSink sink, void* context) const { sink(context, text_, length_); }

 private:
  char text_[kCapacity + 1];
  int length_ = 0;
  int columns_ = 0;  // characters, not bytes, for padTo
};

}  // namespace mohr
