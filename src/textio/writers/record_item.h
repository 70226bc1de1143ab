#pragma once

namespace textio {

// One item of a write request, free-format or fixed-layout: a text (bytes and
// a length, written in full, trailing blanks included) or a 32-bit real.
struct RecordItem {
  enum class Kind { Text, Real };
  Kind kind;
  const char* text;
  int length;
  float value;

  static RecordItem ofText(const char* bytes, int n) { return {Kind::Text, bytes, n, 0.0f}; }
  static RecordItem ofReal(float v) { return {Kind::Real, nullptr, 0, v}; }
};

// Receives each finished record, without terminator: the writers' records
// and the companion's lines alike.
using RecordSink = void (*)(void* context, const char* bytes, int length);

// The sink of the report: appends each record to unit 2 (`context` unused).
void appendToReport(void* context, const char* bytes, int length);

}  // namespace textio
