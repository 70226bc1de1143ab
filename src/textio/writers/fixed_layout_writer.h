#pragma once

#include <initializer_list>

#include "textio/writers/record_item.h"

namespace textio {

// One field of a fixed layout; every field takes one item and puts exactly
// `width` characters into the record.
struct FieldDescription {
  enum class Kind : unsigned char { Text, FixedPoint, Exponent };
  Kind kind;
  int width;
  int decimals;  // digits after the point; unused for a text field
};

constexpr FieldDescription TextField(int w) {
  return {FieldDescription::Kind::Text, w, 0};
}
constexpr FieldDescription FixedPointField(int w, int d) {
  return {FieldDescription::Kind::FixedPoint, w, d};
}
constexpr FieldDescription ExponentField(int w, int d) {
  return {FieldDescription::Kind::Exponent, w, d};
}

// An entry of a layout: one field used `repeat` times in a row, or a group
// (`FieldGroup`) whose list of fields is used `repeat` times in a row.
// Groups do not nest.
struct LayoutEntry {
  int repeat;
  const FieldDescription* fields;
  int fieldCount;
  bool isGroup;
};

template <int N>
constexpr LayoutEntry FieldGroup(int repeat, const FieldDescription (&fields)[N]) {
  return {repeat, fields, N, true};
}
constexpr LayoutEntry Repeated(int repeat, const FieldDescription& field) {
  return {repeat, &field, 1, false};
}

// A fixed layout: its entries in order, fixed when the program is built
// (the report's own are in layouts.h).
struct FixedLayout {
  const LayoutEntry* entries;
  int entryCount;
};

template <int N>
constexpr FixedLayout layoutOf(const LayoutEntry (&entries)[N]) {
  return {entries, N};
}

// Builds one record from the layout and the items and appends it to unit 2.
// Items beyond the layout's fields continue on a new record, from the
// layout's last group or, without a group, from its start.
void writeFixedRecord(const FixedLayout& layout, const RecordItem* items, int count);

inline void writeFixedRecord(const FixedLayout& layout, std::initializer_list<RecordItem> items) {
  writeFixedRecord(layout, items.begin(), static_cast<int>(items.size()));
}

// The pieces of the writer, usable without a file.

// Longest record built; a layout wider than this is cut at it.
inline constexpr int kMaxFixedRecord = 256;

// The records of one write request, handed to `sink` in order. An item whose
// kind does not match its field (a real for a text field or a text for a
// numeric one) fills the field with asterisks.
void buildFixedRecords(const FixedLayout& layout, const RecordItem* items, int count,
                       RecordSink sink, void* context);

// Exactly w characters each. Fw.d with 0 <= d <= kMaxDecimals; Ew.d with
// 1 <= d <= kMaxDecimals (other decimals give asterisks).
void formatText(const char* text, int length, int w, char* out);
void formatFixedPoint(float x, int w, int d, char* out);
void formatExponent(float x, int w, int d, char* out);

}  // namespace textio
