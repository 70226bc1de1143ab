#include "textio/writers/fixed_layout_writer.h"

#include <cstring>

#include "textio/writers/decimal_output.h"

namespace textio {
namespace {

void fill(char* out, int n, char c) {
  std::memset(out, c, static_cast<std::size_t>(n));
}

// Right-justifies n characters of text in w, or w asterisks when they do not fit.
void placeRight(const char* text, int n, int w, char* out) {
  if (n > w) {
    fill(out, w, '*');
    return;
  }
  fill(out, w - n, ' ');
  std::memcpy(out + (w - n), text, static_cast<std::size_t>(n));
}

// NaN and the infinities, the same in both numeric fields.
void placeNonFinite(const RealParts& parts, int w, char* out) {
  if (parts.kind == RealClass::NaN) {
    placeRight("NaN", 3, w, out);
    return;
  }
  const char* longForm = parts.negative ? "-Infinity" : "Infinity";
  const char* shortForm = parts.negative ? "-Inf" : "Inf";
  const int longLength = parts.negative ? 9 : 8;
  if (longLength <= w) {
    placeRight(longForm, longLength, w, out);
  } else {
    placeRight(shortForm, longLength - 5, w, out);
  }
}

// The text of a number is built in place behind kPad blanks, so that the
// field is the w characters that end where the text ends.
constexpr int kPad = 32;

struct NumberText {
  char bytes[kPad + kMaxDigitChars + 8];
  NumberText() { std::memset(bytes, ' ', kPad); }
  char* text() { return bytes + kPad; }
};

// Copies the w characters that end at `end`, w at most kPad, without a call.
void copyEndingAt(const char* end, int w, char* out) {
  const char* from = end - w;
  if (w >= 16) {
    std::memcpy(out, from, 16);
    std::memcpy(out + w - 16, from + w - 16, 16);
  } else if (w >= 8) {
    std::memcpy(out, from, 8);
    std::memcpy(out + w - 8, from + w - 8, 8);
  } else {
    std::memcpy(out, from, static_cast<std::size_t>(w));
  }
}

// The n characters at number.text(), with "-" in front for a negative value
// other than zero (a value that rounds to zero keeps it; negative zero does
// not), right-justified in w; else without the "0" before the point when that
// makes them fit; else asterisks.
void placeNumber(NumberText& number, int n, const RealParts& parts, int w, char* out) {
  char* text = number.text();
  const bool hasSign = parts.negative && parts.kind != RealClass::Zero;
  text[-1] = hasSign ? '-' : ' ';
  char* start = text - (hasSign ? 1 : 0);
  n += hasSign ? 1 : 0;
  if (n > w) {
    if (n != w + 1 || text[0] != '0' || text[1] != '.') {
      fill(out, w, '*');
      return;
    }
    // The sign moves onto the dropped "0"; without a sign text[0] is left out.
    text[0] = '-';
    ++start;
    --n;
  }
  if (w <= kPad) {
    copyEndingAt(start + n, w, out);
  } else {
    placeRight(start, n, w, out);
  }
}

struct Record {
  char bytes[kMaxFixedRecord];
  int length;
};

void placeField(Record& record, const FieldDescription& field, const RecordItem& item) {
  char scratch[kMaxFixedRecord];
  const int w = field.width;
  const int room = kMaxFixedRecord - record.length;
  char* out = w <= room ? record.bytes + record.length : scratch;
  const bool isText = field.kind == FieldDescription::Kind::Text;
  if (isText != (item.kind == RecordItem::Kind::Text)) {
    fill(out, w, '*');
  } else if (isText) {
    formatText(item.text, item.length, w, out);
  } else if (field.kind == FieldDescription::Kind::FixedPoint) {
    formatFixedPoint(item.value, w, field.decimals, out);
  } else {
    formatExponent(item.value, w, field.decimals, out);
  }
  if (out == scratch) {
    std::memcpy(record.bytes + record.length, scratch, static_cast<std::size_t>(room));
    record.length = kMaxFixedRecord;
  } else {
    record.length += w;
  }
}

// Index of the layout's last group, where a write with items left resumes;
// 0 (the start) when the layout has no group.
int resumeEntry(const FixedLayout& layout) {
  for (int e = layout.entryCount - 1; e >= 0; --e)
    if (layout.entries[e].isGroup)
      return e;
  return 0;
}

}  // namespace

void formatText(const char* text, int length, int w, char* out) {
  if (length <= 0) {
    fill(out, w, ' ');
  } else if (length < w) {
    fill(out, w - length, ' ');
    std::memcpy(out + (w - length), text, static_cast<std::size_t>(length));
  } else {
    std::memcpy(out, text, static_cast<std::size_t>(w));
  }
}

void formatFixedPoint(float x, int w, int d, char* out) {
  const RealParts parts = decompose(x);
  if (parts.kind == RealClass::NaN || parts.kind == RealClass::Infinite) {
    placeNonFinite(parts, w, out);
    return;
  }
  if (d < 0 || d > kMaxDecimals) {
    fill(out, w, '*');
    return;
  }
  NumberText number;
  char* text = number.text();
  int n = fixedDigits(parts, d, text);
  if (d == 0)
    text[n++] = '.';
  placeNumber(number, n, parts, w, out);
}

void formatExponent(float x, int w, int d, char* out) {
  const RealParts parts = decompose(x);
  if (parts.kind == RealClass::NaN || parts.kind == RealClass::Infinite) {
    placeNonFinite(parts, w, out);
    return;
  }
  if (d < 1 || d > kMaxDecimals) {
    fill(out, w, '*');
    return;
  }
  // "d1.d2d3..." written one place on becomes "0.d1d2d3...", then E, the
  // exponent's sign and two digits.
  NumberText number;
  char* text = number.text();
  int k;
  significantDigits(parts, d, text + 1, &k);
  text[2] = text[1];
  text[1] = '.';
  text[0] = '0';
  const int n = d + 2 + exponentTail(parts.kind == RealClass::Zero ? 0 : k + 1, text + d + 2);
  placeNumber(number, n, parts, w, out);
}

void buildFixedRecords(const FixedLayout& layout, const RecordItem* items, int count,
                       RecordSink sink, void* context) {
  Record record;
  record.length = 0;
  int next = 0;
  int firstEntry = 0;
  for (;;) {
    const int before = next;
    for (int e = firstEntry; e < layout.entryCount; ++e) {
      const LayoutEntry& entry = layout.entries[e];
      for (int r = 0; r < entry.repeat; ++r) {
        for (int f = 0; f < entry.fieldCount; ++f) {
          if (next == count) {
            sink(context, record.bytes, record.length);
            return;
          }
          placeField(record, entry.fields[f], items[next++]);
        }
      }
    }
    // Items that the part of the layout from the resume point cannot take
    // (it has no fields) are dropped.
    if (next == before && before > 0)
      return;
    sink(context, record.bytes, record.length);
    if (next == count || next == before)
      return;
    record.length = 0;
    firstEntry = resumeEntry(layout);
  }
}

void writeFixedRecord(const FixedLayout& layout, const RecordItem* items, int count) {
  buildFixedRecords(layout, items, count, appendToReport, nullptr);
}

}  // namespace textio
