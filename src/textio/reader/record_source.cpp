#include "textio/reader/record_source.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "textio/units/units.h"

namespace textio {
namespace {

// The read buffer's size is the build's: 64 KiB for the programs, a few bytes
// for tests and fuzzers, so that values, texts and line ends span many fills
// (src/textio/reader/CMakeLists.txt).
constexpr std::size_t kBufferBytes = TEXTIO_READER_BUFFER_BYTES;
constexpr int kEndOfFileByte = -1;
constexpr char kEndOfFileMark = 0x1A;  // a line of this byte alone ends the file

// Trailing carriage returns are found by counting a run of them: if a line
// feed or the end of the file follows, they end the record; otherwise they
// are handed out as characters.
struct Source {
  std::size_t position;  // next unread byte in `bytes`
  std::size_t end;       // bytes[0, end) came from the last read of the unit
  // The last read of the unit gave nothing: the file has no more bytes.
  bool drained;
  // The end of the file, or a line of 0x1A alone, has been reached: no
  // record follows, whatever the bytes after it.
  bool noMoreRecords;
  // The current record's line end has been taken; peekChar gives
  // kEndOfRecord until startRecord begins the next one.
  bool recordDone;
  // A 0x1A began the record but more than line ends followed it: it is the
  // record's first character, still to be handed out.
  bool heldEndOfFileMark;
  // Carriage returns taken from the buffer that turned out to be characters
  // (no line end after them), still to be handed out.
  std::uint64_t heldCarriageReturns;
  // Last, and the record on a page boundary: a short input file and the
  // state above share one page.
  char bytes[kBufferBytes];
};

alignas(4096) Source source;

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

}  // namespace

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

void takeChar() {
  Source& s = source;
  if (s.heldEndOfFileMark)
    s.heldEndOfFileMark = false;
  else if (s.heldCarriageReturns != 0)
    --s.heldCarriageReturns;
  else
    takeByte();
}

// A search for the record's line feed, a buffer at a time.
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

// A line feed is passed only when the byte after it is in the buffer and is
// not 0x1A, so that the record it begins needs no further check.
void skipBlankRuns() {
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
        const char* lastLineFeed = q;
        while (lastLineFeed > p && *--lastLineFeed != '\n') {
        }
        if (*lastLineFeed == '\n') {
          p = lastLineFeed;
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

void resetRecordSource() {
  Source& s = source;
  s.position = s.end = 0;
  s.drained = s.noMoreRecords = false;
  s.recordDone = true;
  s.heldEndOfFileMark = false;
  s.heldCarriageReturns = 0;
}

}  // namespace textio
