#pragma once

#include <initializer_list>

#include "textio/writers/record_item.h"

namespace textio {

// Builds the record (or records) of one free-format write request and
// appends each to unit 2. A request with no items gives a record of one blank.
void writeRecord(const RecordItem* items, int count);

inline void writeRecord(std::initializer_list<RecordItem> items) {
  writeRecord(items.begin(), static_cast<int>(items.size()));
}

// The pieces of the writer, usable without a file.

inline constexpr int kFreeFormatLine = 80;  // characters of a record, without terminator
inline constexpr int kFreeFormatRealWidth = 15;

// The records of one write request, handed to `sink` in the order built.
void buildFreeFormatRecords(const RecordItem* items, int count, RecordSink sink, void* context);

// The 15-character field of a real: fixed form for magnitudes that round to
// 0.1 up to below ten million at seven decimals, exponent form otherwise.
void formatFreeReal(float x, char out[kFreeFormatRealWidth]);

}  // namespace textio
