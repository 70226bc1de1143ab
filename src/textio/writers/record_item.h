#pragma once

namespace textio {

// One item of a write request: a text (bytes and a length, written in full,
// trailing blanks included) or a 32-bit real.
struct RecordItem {
  enum class Kind { Text, Real };
  Kind kind;
  const char* text;
  int length;
  float value;

  static RecordItem ofText(const char* bytes, int n) { return {Kind::Text, bytes, n, 0.0f}; }
  static RecordItem ofReal(float v) { return {Kind::Real, nullptr, 0, v}; }
};

using FreeFormatItem = RecordItem;
using FixedItem = RecordItem;

}  // namespace textio
