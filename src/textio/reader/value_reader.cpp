#include "textio/reader/value_reader.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "textio/failures/failure.h"
#include "textio/reader/decimal_input.h"
#include "textio/reader/record_source.h"
#include "textio/units/units.h"

// Separators, null values, repeat counts, texts and numbers, over the
// characters the record source hands out.
namespace textio {
namespace {

[[noreturn]] void fail(int number) {
  reportFailure(number, kInputUnit);
}

bool isBlank(int c) {
  return c == ' ' || c == '\t';
}

// Skips to the next character that may begin a value, reading records as
// needed. The file ending first is failure 24.
int skipToValue() {
  for (;;) {
    skipBlankRuns();
    const int c = peekChar();
    if (isBlank(c) || c == '\r') {
      takeChar();
    } else if (c == kEndOfRecord) {
      if (!startRecord())
        fail(kEndOfFile);
    } else {
      return c;
    }
  }
}

// The value being served: read once, it may serve several items in a row.
enum class ValueKind { Null, Number, DelimitedText, UndelimitedText };

struct Value {
  ValueKind kind;
  std::size_t length;
  char chars[kMaxValueLength];
};

Value value;

void appendChar(int c) {
  if (value.length == kMaxValueLength)
    fail(kSyntaxError);
  value.chars[value.length++] = static_cast<char>(c);
}

bool isDigit(int c) {
  return c >= '0' && c <= '9';
}

bool isLogicalStart(int c) {
  return c == 'T' || c == 't' || c == 'F' || c == 'f';
}

// The repeat count in the value's characters, all digits: never zero.
std::int64_t repeatCount() {
  std::int64_t count = 0;
  for (std::size_t i = 0; i < value.length; ++i)
    if (count < INT32_MAX)
      count = count * 10 + (value.chars[i] - '0');
  if (count == 0)
    fail(kSyntaxError);
  return count;
}

bool allDigits() {
  if (value.length == 0)
    return false;
  for (std::size_t i = 0; i < value.length; ++i)
    if (!isDigit(static_cast<unsigned char>(value.chars[i])))
      return false;
  return true;
}

// The characters between `delimiter` and the next single one, over as many
// records as it takes; the line ends contribute nothing.
void readDelimitedText(int delimiter) {
  takeChar();
  value.kind = ValueKind::DelimitedText;
  value.length = 0;
  for (;;) {
    const int c = peekChar();
    if (c == kEndOfRecord) {
      if (!startRecord())
        fail(kSyntaxError);
      continue;
    }
    takeChar();
    if (c == delimiter) {
      if (peekChar() != delimiter)
        return;
      takeChar();
    }
    appendChar(c);
  }
}

// A text for a text item: up to a blank, tab, comma, slash, zero byte or the
// end of the record. Returns a repeat count when the text so far is digits
// and a "*" follows, else 0. A repeated value may not be a repeat count
// itself (2*3*x), as for a number item.
std::int64_t readUndelimitedText(bool afterRepeat) {
  value.kind = ValueKind::UndelimitedText;
  value.length = 0;
  bool digits = true;
  for (;;) {
    const int c = peekChar();
    if (isBlank(c) || c == ',' || c == '/' || c == kEndOfRecord)
      return 0;
    if (c == '\0') {
      takeChar();
      return 0;
    }
    if (c == '*' && digits && value.length != 0) {
      if (afterRepeat)
        fail(kSyntaxError);
      takeChar();
      return repeatCount();
    }
    if (!isDigit(c))
      digits = false;
    appendChar(c);
    takeChar();
  }
}

// A logical value where a number goes: no number item takes one, so it is
// failure 64 once its characters are read, up to a blank, tab, comma, slash,
// ")" or the end of the record; a value over the length limit is failure 59
// first, as any is.
[[noreturn]] void refuseLogicalValue() {
  for (;;) {
    const int c = peekChar();
    if (isBlank(c) || c == ',' || c == '/' || c == ')' || c == kEndOfRecord)
      fail(kConversionError);
    appendChar(c);
    takeChar();
  }
}

// The characters of a value for a number item, up to a blank, tab, comma,
// slash, ")" or the end of the record, and also "*" unless the value is a
// word beginning with I or N (where a part in parentheses after N is taken
// whole). A logical value is refused (refuseLogicalValue).
// Returns a repeat count when the characters are digits and "*" follows.
std::int64_t readNumberChars(bool afterRepeat) {
  value.kind = ValueKind::Number;
  value.length = 0;
  int c = peekChar();
  if (isLogicalStart(c))
    refuseLogicalValue();
  bool word = false;
  bool nanWord = false;
  if (c == '.') {
    appendChar(c);
    takeChar();
    if (isLogicalStart(peekChar()))
      refuseLogicalValue();
  } else {
    if (c == '+' || c == '-') {
      appendChar(c);
      takeChar();
      c = peekChar();
    }
    word = c == 'I' || c == 'i' || c == 'N' || c == 'n';
    nanWord = c == 'N' || c == 'n';
  }
  for (;;) {
    c = peekChar();
    if (isBlank(c) || c == ',' || c == '/' || c == ')' || c == kEndOfRecord)
      return 0;
    if (c == '*' && !word) {
      if (afterRepeat || !allDigits())
        fail(kSyntaxError);
      takeChar();
      return repeatCount();
    }
    appendChar(c);
    takeChar();
    if (c == '(' && nanWord) {
      for (;;) {
        c = peekChar();
        if (c == kEndOfRecord)
          return 0;
        appendChar(c);
        takeChar();
        if (c == ')')
          break;
      }
    }
  }
}

// The state of one request.
enum class Separator {
  RequestStart,  // nothing yet: a comma here is a null value for the first item
  AfterValue,    // a value ended without a comma: the next comma only separates
  AfterComma,    // a comma has ended the last value: a further comma is a null value
};

struct Request {
  Separator separator;
  std::int64_t repeatsLeft;  // items the repeated value still serves
};

Request request;

// The value that begins at this character: a slash, a delimited text, or the
// characters of a number or text, with the value a repeat count serves.
// False when a slash ends the request.
bool readValueHere(ReadItem::Kind kind, bool afterRepeat) {
  const int c = peekChar();
  if (c == '/') {
    takeChar();
    return false;
  }
  if (c == '\'' || c == '"') {
    readDelimitedText(c);
    return true;
  }
  const std::int64_t repeat = kind == ReadItem::Kind::Text ? readUndelimitedText(afterRepeat)
                                                           : readNumberChars(afterRepeat);
  if (repeat == 0)
    return true;
  const int next = peekChar();
  if (isBlank(next) || next == ',' || next == kEndOfRecord) {
    value.kind = ValueKind::Null;
    value.length = 0;
  } else if (!readValueHere(kind, true)) {
    return false;
  }
  request.repeatsLeft = repeat - 1;
  return true;
}

// The value for the next item, from the repeat being served or from the
// file. False when a slash ends the request.
bool nextValue(ReadItem::Kind kind) {
  if (request.repeatsLeft > 0) {
    --request.repeatsLeft;
    return true;
  }
  for (;;) {
    const int c = skipToValue();
    if (c != ',')
      break;
    takeChar();
    const bool separatesOnly = request.separator == Separator::AfterValue;
    request.separator = Separator::AfterComma;
    if (!separatesOnly) {
      value.kind = ValueKind::Null;
      value.length = 0;
      return true;
    }
  }
  request.separator = Separator::AfterValue;
  return readValueHere(kind, false);
}

void storeText(const ReadItem& item) {
  char* target = static_cast<char*>(item.target);
  const std::size_t n = static_cast<std::size_t>(item.length);
  const std::size_t kept = value.length < n ? value.length : n;
  std::memcpy(target, value.chars, kept);
  std::memset(target + kept, ' ', n - kept);
}

void storeNumber(const ReadItem& item) {
  if (value.kind == ValueKind::DelimitedText)
    fail(kConversionError);
  // An undelimited text read for a text item and repeated into a number item.
  if (value.length != 0 && (isLogicalStart(static_cast<unsigned char>(value.chars[0])) ||
                            (value.chars[0] == '.' && value.length > 1 &&
                             isLogicalStart(static_cast<unsigned char>(value.chars[1])))))
    fail(kConversionError);
  DecimalStatus status;
  if (item.kind == ReadItem::Kind::Integer) {
    std::int32_t v = 0;
    status = decimalToInteger(value.chars, value.length, v);
    if (status == DecimalStatus::kOk)
      *static_cast<std::int32_t*>(item.target) = v;
  } else {
    float v = 0.0f;
    status = decimalToReal(value.chars, value.length, v);
    if (status == DecimalStatus::kOk)
      std::memcpy(item.target, &v, sizeof v);
  }
  if (status == DecimalStatus::kSyntaxError)
    fail(kSyntaxError);
  if (status == DecimalStatus::kConversionError)
    fail(kConversionError);
}

void store(const ReadItem& item) {
  if (value.kind == ValueKind::Null)
    return;
  if (item.kind == ReadItem::Kind::Text)
    storeText(item);
  else
    storeNumber(item);
}

}  // namespace

void readValues(const ReadItem* items, int count) {
  if (!startRecord())
    fail(kEndOfFile);
  request.separator = Separator::RequestStart;
  request.repeatsLeft = 0;
  for (int i = 0; i < count; ++i) {
    if (!nextValue(items[i].kind))
      break;
    store(items[i]);
  }
  dropRecord();
}

void resetReader() {
  resetRecordSource();
}

}  // namespace textio
