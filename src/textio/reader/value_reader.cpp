#include "textio/reader/value_reader.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "textio/failures/failure.h"
#include "textio/reader/decimal_input.h"
#include "textio/units/units.h"

// The reader keeps one fixed buffer of unit 1's bytes, whatever the length of
// the records. Tests build it with a few bytes here so that values, texts and
// line ends span many fills.
#ifndef TEXTIO_READER_BUFFER_BYTES
#define TEXTIO_READER_BUFFER_BYTES 65536
#endif

namespace textio {
namespace {

constexpr std::size_t kBufferBytes = TEXTIO_READER_BUFFER_BYTES;
constexpr int kEndOfRecord = -1;
constexpr int kEndOfFileByte = -1;
constexpr char kEndOfFileMark = 0x1A;  // a line of this byte alone ends the file

// The records of unit 1, one character at a time. Trailing carriage returns
// are found by counting a run of them: if a line feed or the end of the file
// follows, they end the record; otherwise they are handed out as characters.
struct Source {
  char bytes[kBufferBytes];
  std::size_t position;
  std::size_t end;
  bool drained;            // the last read of the unit gave nothing
  bool noMoreRecords;      // the file, or its end-of-file line, has been reached
  bool recordDone;         // the current record's line end has been taken
  bool heldEndOfFileMark;  // a 0x1A that began a longer record, to hand out
  std::uint64_t heldCarriageReturns;
};

Source source;

[[noreturn]] void fail(int number) {
  reportFailure(number, kInputUnit);
}

int peekByte() {
  Source& s = source;
  if (s.position == s.end) {
    if (s.drained)
      return kEndOfFileByte;
    s.end = readUnitBytes(kInputUnit, s.bytes, kBufferBytes);
    s.position = 0;
    if (s.end == 0) {
      s.drained = true;
      return kEndOfFileByte;
    }
  }
  return static_cast<unsigned char>(s.bytes[s.position]);
}

void takeByte() {
  ++source.position;
}

std::uint64_t takeCarriageReturns() {
  std::uint64_t n = 0;
  while (peekByte() == '\r') {
    takeByte();
    ++n;
  }
  return n;
}

// After a run of carriage returns: whether the line ends here (taking its
// line feed).
bool lineEndsHere() {
  const int b = peekByte();
  if (b == '\n')
    takeByte();
  return b == '\n' || b == kEndOfFileByte;
}

// Begins the next record; false when the file has no further record.
bool startRecord() {
  Source& s = source;
  if (s.noMoreRecords)
    return false;
  s.recordDone = false;
  s.heldEndOfFileMark = false;
  s.heldCarriageReturns = 0;
  const int b = peekByte();
  if (b == kEndOfFileByte) {
    s.noMoreRecords = true;
    return false;
  }
  if (b == kEndOfFileMark) {
    takeByte();
    const std::uint64_t returns = takeCarriageReturns();
    if (lineEndsHere()) {
      s.noMoreRecords = true;
      return false;
    }
    s.heldEndOfFileMark = true;
    s.heldCarriageReturns = returns;
  }
  return true;
}

// The next character of the current record, or kEndOfRecord.
int peekChar() {
  Source& s = source;
  if (s.heldEndOfFileMark)
    return kEndOfFileMark;
  if (s.heldCarriageReturns != 0)
    return '\r';
  if (s.recordDone)
    return kEndOfRecord;
  const int b = peekByte();
  if (b == '\n' || b == kEndOfFileByte) {
    if (b == '\n')
      takeByte();
    s.recordDone = true;
    return kEndOfRecord;
  }
  if (b == '\r') {
    const std::uint64_t returns = takeCarriageReturns();
    if (lineEndsHere()) {
      s.recordDone = true;
      return kEndOfRecord;
    }
    s.heldCarriageReturns = returns;
  }
  return b;
}

// Takes the character that peekChar returned (never kEndOfRecord).
void takeChar() {
  Source& s = source;
  if (s.heldEndOfFileMark)
    s.heldEndOfFileMark = false;
  else if (s.heldCarriageReturns != 0)
    --s.heldCarriageReturns;
  else
    takeByte();
}

bool isBlank(int c) {
  return c == ' ' || c == '\t';
}

// Drops the rest of the current record: a search for its line feed.
void dropRecord() {
  Source& s = source;
  s.heldEndOfFileMark = false;
  s.heldCarriageReturns = 0;
  while (!s.recordDone) {
    if (peekByte() == kEndOfFileByte)
      break;
    const char* from = s.bytes + s.position;
    const void* lineFeed = std::memchr(from, '\n', s.end - s.position);
    if (lineFeed != nullptr) {
      s.position += static_cast<std::size_t>(static_cast<const char*>(lineFeed) - from) + 1;
      break;
    }
    s.position = s.end;
  }
  s.recordDone = true;
}

// Skips blanks, tabs, carriage returns and line feeds within the buffer, over
// as many records as it holds: long runs of blanks or of empty lines are
// common. A line feed is passed only when the byte after it is in the buffer
// and is not 0x1A, so that the record it begins needs no further check.
void skipSeparatorsInBuffer() {
  Source& s = source;
  if (s.heldEndOfFileMark || s.heldCarriageReturns != 0 || s.recordDone)
    return;
  constexpr std::uint64_t kEightBlanks = 0x2020202020202020u;
  const char* p = s.bytes + s.position;
  const char* const end = s.bytes + s.end;
  while (p < end) {
    const char c = *p;
    if (c == ' ') {
      ++p;
      for (std::uint64_t word; end - p >= 8; p += 8) {
        std::memcpy(&word, p, 8);
        if (word != kEightBlanks)
          break;
      }
    } else if (c == '\t') {
      ++p;
    } else if (c == '\r' || c == '\n') {
      const char* q = p + 1;
      while (q < end && (*q == '\r' || *q == '\n'))
        ++q;
      if (q == end || *q == kEndOfFileMark) {
        // Stop at the run's last line feed: the record after it begins in
        // startRecord, which looks at its first byte.
        const void* lastLineFeed = memrchr(p, '\n', static_cast<std::size_t>(q - p));
        if (lastLineFeed != nullptr) {
          p = static_cast<const char*>(lastLineFeed);
          break;
        }
      }
      p = q;
    } else {
      break;
    }
  }
  s.position = static_cast<std::size_t>(p - s.bytes);
}

// Skips to the next character that may begin a value, reading records as
// needed. The file ending first is failure 24.
int skipToValue() {
  for (;;) {
    skipSeparatorsInBuffer();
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

// The characters of a value for a number item, up to a blank, tab, comma,
// slash, ")" or the end of the record, and also "*" unless the value is a
// word beginning with I or N (where a part in parentheses after N is taken
// whole). A logical value is failure 64 at once: no number item takes one.
// Returns a repeat count when the characters are digits and "*" follows.
std::int64_t readNumberChars(bool afterRepeat) {
  value.kind = ValueKind::Number;
  value.length = 0;
  int c = peekChar();
  if (isLogicalStart(c))
    fail(kConversionError);
  bool word = false;
  bool nanWord = false;
  if (c == '.') {
    appendChar(c);
    takeChar();
    if (isLogicalStart(peekChar()))
      fail(kConversionError);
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

// Steps 5 to 8 at the character where a value begins. False when a slash
// ends the request.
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
  Source& s = source;
  s.position = s.end = 0;
  s.drained = s.noMoreRecords = false;
  s.recordDone = true;
  s.heldEndOfFileMark = false;
  s.heldCarriageReturns = 0;
}

}  // namespace textio
