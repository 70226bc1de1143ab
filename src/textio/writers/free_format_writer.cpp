#include "textio/writers/free_format_writer.h"

#include <cstring>

#include "textio/writers/decimal_output.h"

namespace textio {
namespace {

// Magnitude bounds of the fixed form, one per count of digits before the
// point: the magnitude rounds, at seven decimals, to 10^(D-1) or more exactly
// when it is at least kRoundsUpTo[D] = 10^(D-1) - 0.5E-7. No 32-bit value lies
// between such a bound and the double nearest it (they are not dyadic, and the
// floats near them are much coarser than a double's rounding), so comparing
// the exact magnitude with these doubles decides as the rounded digits would.
constexpr double kRoundsUpTo[] = {
    0.09999995,    0.99999995,     9.99999995,      99.99999995,      999.99999995,
    9999.99999995, 99999.99999995, 999999.99999995, 9999999.99999995,  // 10^7: exponent form
};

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
  const double m = parts.magnitude;
  int n;
  if (m < kRoundsUpTo[0] || m >= kRoundsUpTo[8]) {
    // Exponent form, zero included: d.dddddddE, the exponent's sign, two digits.
    int k;
    n = significantDigits(m, 8, text, &k);
    n += exponentTail(k, text + n);
  } else {
    // Fixed form: 7 - D decimals, the point always written, then 4 blanks.
    int before = 0;  // D, the digits before the point of the rounded magnitude
    for (int d = 1; d <= 7; ++d)
      before += m >= kRoundsUpTo[d] ? 1 : 0;
    n = fixedDigits(m, 7 - before, text);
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
