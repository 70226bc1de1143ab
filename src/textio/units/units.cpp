#include "textio/units/units.h"

#include <cstring>

#include "textio/failures/console_events.h"
#include "textio/failures/failure.h"
#include "textio/failures/platform.h"
#include "textio/units/platform.h"

namespace textio {
namespace {

using platform::FileHandle;
using platform::kNoFile;

struct Unit {
  int number;
  bool named;     // openUnit was asked for it: `path` holds its full path name
  FileHandle fd;  // kNoFile while not open
  bool readOnly;
  bool truncateAtNextWrite;
  bool regular;          // a regular file, which can be cut; a device or FIFO cannot
  bool written;          // a record was written, so its close is checked
  long long recordsEnd;  // end of the last whole record written
  char path[platform::kPathCapacity];
};

// Zero-filled at start like the rest of the run's state; `fd` 0 there means
// "never opened", told apart by `named`.
constexpr int kMaxUnits = 4;
Unit units[kMaxUnits];

Unit* findUnit(int number) {
  for (Unit& u : units)
    if (u.named && u.number == number)
      return &u;
  return nullptr;
}

Unit* openedUnit(int number) {
  Unit* u = findUnit(number);
  return u != nullptr && u->fd != kNoFile ? u : nullptr;
}

Unit& claimUnit(int number) {
  if (Unit* u = findUnit(number)) {
    if (u->fd != kNoFile)
      platform::closeFile(u->fd);
    u->fd = kNoFile;
    return *u;
  }
  for (Unit& u : units) {
    if (!u.named) {
      u.number = number;
      u.fd = kNoFile;
      return u;
    }
  }
  // More units than the run ever uses: a programming error, but still a
  // failure in the usual form, against the last slot.
  Unit& last = units[kMaxUnits - 1];
  if (last.fd != kNoFile)
    platform::closeFile(last.fd);
  last.number = number;
  last.fd = kNoFile;
  return last;
}

}  // namespace

void openUnit(int unit, const char* name, OpenStatus status) {
  // A failure from here on names the unit's file and closes what is open.
  setUnitHooks({unitPath, closeUnits});
  Unit& u = claimUnit(unit);
  u.readOnly = false;
  u.truncateAtNextWrite = false;
  u.regular = false;
  u.written = false;
  u.recordsEnd = 0;
  platform::formFullPath(u.path, sizeof u.path, name);
  u.named = true;

  const platform::OpenRequest request = {status == OpenStatus::Old,
                                         status != OpenStatus::Replace};
  platform::OpenedFile file;
  if (const int failure = platform::openFile(name, request, file); failure != 0)
    reportFailure(failure, unit);
  u.fd = file.handle;
  u.regular = file.regular;
  u.readOnly = file.readOnly;
  u.truncateAtNextWrite = true;
}

std::size_t readUnitBytes(int unit, char* buffer, std::size_t capacity) {
  Unit* u = openedUnit(unit);
  const long long n = u != nullptr ? platform::readFile(u->fd, buffer, capacity) : -1;
  if (n < 0)
    reportFailure(kReadError, unit);
  return static_cast<std::size_t>(n);
}

void appendRecord(int unit, const char* bytes, std::size_t length) {
  Unit* u = openedUnit(unit);
  if (u != nullptr && u->readOnly)
    reportFailure(kWriteToReadOnly, unit);
  if (u == nullptr)
    reportFailure(kWriteError, unit);

  // The first record's write and the cut of an older, longer report go
  // together: a console event between them would leave the new first record
  // followed by the old report's tail.
  const bool first = u->truncateAtNextWrite;
  if (first)
    holdConsoleEvents();

  const long long total = static_cast<long long>(length + 2);
  const long long written = platform::writeRecordLine(u->fd, bytes, length);
  if (written != total) {
    // Part of the record reached the file (the file-size limit, a nearly full
    // disk): cut it back to the last whole record, so no torn record stays.
    // A cut that fails is still failure 38.
    if (written > 0 && u->regular)
      (void)platform::cutFile(u->fd, u->recordsEnd);
    reportFailure(kWriteError, unit);
  }
  u->recordsEnd += total;
  u->written = true;

  if (first) {
    u->truncateAtNextWrite = false;
    // A device or FIFO has nothing after the record to cut, and refuses the cut.
    if (u->regular && !platform::cutFile(u->fd, u->recordsEnd))
      reportFailure(kWriteError, unit);
    releaseConsoleEvents();
  }
}

const char* unitPath(int unit) {
  Unit* u = findUnit(unit);
  return u != nullptr ? u->path : nullptr;
}

void closeUnits() {
  for (Unit& u : units) {
    if (u.named && u.fd != kNoFile) {
      const FileHandle fd = u.fd;
      u.fd = kNoFile;
      platform::closeFile(fd);
    }
  }
}

void finishRun() {
#ifdef TEXTIO_FUZZ_SEAM
  endThroughHook(0);
#endif
  // A write error the system could only report at the close (a deferred
  // one) means records did not reach the file: that is no complete report.
  for (Unit& u : units) {
    if (u.named && u.fd != kNoFile) {
      const FileHandle fd = u.fd;
      u.fd = kNoFile;
      if (!platform::closeFile(fd) && u.written)
        reportFailure(kWriteError, u.number);
    }
  }
  platform::endProcess(0);
}

}  // namespace textio
