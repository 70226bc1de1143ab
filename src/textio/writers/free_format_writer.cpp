#include "textio/writers/free_format_writer.h"

#include <cstdint>
#include <cstring>

#include "textio/writers/decimal_output.h"

namespace textio {
namespace {

void place(char* out, const char* text, int n) {
  std::memcpy(out, text, static_cast<std::size_t>(n));
}

struct Record {
  char bytes[kFreeFormatLine];
  int length;
  bool fresh;
  RecordItem::Kind lastKind;
  bool hasLast;  // lastKind is set
  RecordSink sink;
  void* context;

  void begin() {
    length = 0;
    fresh = true;
    hasLast = false;
  }
  void end() { sink(context, bytes, length); }
  int spaceLeft() const { return kFreeFormatLine - length; }
  void put(char c) { bytes[length++] = c; }
};

void placeText(Record& record, const char* text, int textLength) {
  const int space = record.spaceLeft();
  if (!record.fresh && record.hasLast && record.lastKind == RecordItem::Kind::Real && space > 0)
    record.put(' ');
  if (textLength > space && record.length > 0) {
    record.end();
    record.begin();
  }
  if (record.fresh) {
    record.put(' ');
    record.fresh = false;
  }
  for (;;) {
    const int room = record.spaceLeft();
    const int n = textLength < room ? textLength : room;
    if (n > 0)
      place(record.bytes + record.length, text, n);
    record.length += n;
    text += n;
    textLength -= n;
    if (textLength <= 0)
      break;
    record.end();
    record.begin();
    record.put(' ');
    record.fresh = false;
  }
  record.lastKind = RecordItem::Kind::Text;
  record.hasLast = true;
}

void placeReal(Record& record, float value) {
  if (record.spaceLeft() < kFreeFormatRealWidth) {
    record.end();
    record.begin();
  }
  formatFreeReal(value, record.bytes + record.length);
  record.length += kFreeFormatRealWidth;
  record.fresh = false;
  record.lastKind = RecordItem::Kind::Real;
  record.hasLast = true;
}

}  // namespace

void formatFreeReal(float x, char out[kFreeFormatRealWidth]) {
  const RealParts parts = decompose(x);
  if (parts.kind == RealClass::NaN) {
    place(out, "            NaN", kFreeFormatRealWidth);
    return;
  }
  if (parts.kind == RealClass::Infinite) {
    place(out, parts.negative ? "      -Infinity" : "       Infinity", kFreeFormatRealWidth);
    return;
  }
  // The text is built behind blanks, so that the field is the 15 characters
  // ending where it ends.
  char bytes[kFreeFormatRealWidth + kMaxDigitChars + 8];
  std::memset(bytes, ' ', kFreeFormatRealWidth);
  char* text = bytes + kFreeFormatRealWidth;
  // D, the digits before the point once the magnitude is rounded to seven
  // decimals (-1 when that is below 0.1), picks the form: fixed for D from 0
  // to 7.
  std::uint64_t rounded = 0;
  int before = -1;
  if (parts.kind == RealClass::Finite && scaledDigits(parts, 7, &rounded)) {
    for (std::uint64_t bound = 1000000; rounded >= bound && before < 8; bound *= 10)
      ++before;
  }
  int n;
  if (before < 0 || before > 7) {
    // Exponent form, zero included: d.dddddddE, the exponent's sign, two digits.
    int k;
    n = significantDigits(parts, 8, text, &k);
    n += exponentTail(k, text + n);
  } else {
    // Fixed form: 7 - D decimals, the point always written, then 4 blanks.
    n = fixedDigits(parts, 7 - before, text);
    if (before == 7)
      text[n++] = '.';
    std::memcpy(text + n, "    ", 4);
    n += 4;
  }
  // Negative zero is written as zero.
  const bool hasSign = parts.negative && parts.kind != RealClass::Zero;
  text[-1] = hasSign ? '-' : ' ';
  std::memcpy(out, text + n - kFreeFormatRealWidth, kFreeFormatRealWidth);
}

void buildFreeFormatRecords(const RecordItem* items, int count, RecordSink sink, void* context) {
  Record record;
  record.sink = sink;
  record.context = context;
  record.begin();
  for (int i = 0; i < count; ++i) {
    if (items[i].kind == RecordItem::Kind::Text) {
      placeText(record, items[i].text, items[i].length);
    } else {
      placeReal(record, items[i].value);
    }
  }
  if (record.length == 0)
    record.put(' ');
  record.end();
}

void writeRecord(const RecordItem* items, int count) {
  buildFreeFormatRecords(items, count, appendToReport, nullptr);
}

}  // namespace textio
