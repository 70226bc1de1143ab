#include "textio/units/units.h"

#include <cstring>

#include "textio/failures/console_events.h"
#include "textio/failures/failure.h"
#include "textio/failures/whole_write.h"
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
  bool regular;     // a regular file, which can be cut; a device or FIFO cannot
  bool written;     // a record was written, so its close is checked
  bool borrowed;    // standard output: written to, never closed
  bool identified;  // `identity` is known
  platform::FileIdentity identity;
  long long recordsEnd;  // end of the last whole record written
  // A unit that replaces its file writes a new one, `fresh`, which becomes
  // `name` at the normal end and is removed at a failure.
  bool replacing;
  char name[platform::kNameCapacity];
  char fresh[platform::kNameCapacity + 24];
  char path[platform::kPathCapacity];
};

// Zero-filled at start like the rest of the run's state; `fd` 0 there means
// "never opened", told apart by `named`.
constexpr int kMaxUnits = 4;
Unit units[kMaxUnits];

// Files the run reads that are not units of its own (the companion's
// RESULTS.DAT): no output may be one of them.
constexpr int kMaxApart = 2;
const char* keptApart[kMaxApart];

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
    if (u->fd != kNoFile && !u->borrowed)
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
  if (last.fd != kNoFile && !last.borrowed)
    platform::closeFile(last.fd);
  last.number = number;
  last.fd = kNoFile;
  return last;
}

Unit& startUnit(int number, const char* name) {
  // A failure from here on names the unit's file and closes what is open.
  setUnitHooks({unitPath, closeUnits});
  Unit& u = claimUnit(number);
  u.readOnly = false;
  u.truncateAtNextWrite = false;
  u.regular = false;
  u.written = false;
  u.borrowed = false;
  u.identified = false;
  u.replacing = false;
  u.recordsEnd = 0;
  std::size_t length = std::strlen(name);
  if (length >= sizeof u.name)
    length = sizeof u.name - 1;
  std::memcpy(u.name, name, length);
  u.name[length] = '\0';
  return u;
}

// Whether the file is already a unit of the run, or one of the files kept
// apart: an output that is the input would cut it, or write over it, before
// it is read.
bool isTaken(const platform::FileIdentity& file, const Unit& self) {
  for (const Unit& u : units)
    if (&u != &self && u.named && u.fd != kNoFile && u.identified && u.identity == file)
      return true;
  for (const char* name : keptApart) {
    platform::FileIdentity other;
    if (name != nullptr && platform::identifyFile(name, other) && other == file)
      return true;
  }
  return false;
}

}  // namespace

void openUnit(int unit, const char* name, OpenStatus status) {
  Unit& u = startUnit(unit, name);
  platform::formFullPath(u.path, sizeof u.path, name);
  u.named = true;

  platform::OpenedFile file;
  if (status == OpenStatus::Replace) {
    // A link to a file the run has is refused before it is replaced.
    platform::FileIdentity target;
    if (platform::identifyFile(name, target) && isTaken(target, u))
      reportFailure(kOpenFailure, unit);
    if (const int failure = platform::openReplacing(name, u.fresh, sizeof u.fresh, file);
        failure != 0)
      reportFailure(failure, unit);
    u.replacing = file.fresh;
  } else {
    const platform::OpenRequest request = {status == OpenStatus::Old, true};
    if (const int failure = platform::openFile(name, request, file); failure != 0)
      reportFailure(failure, unit);
  }
  u.fd = file.handle;
  u.identified = file.identified;
  u.identity = file.identity;
  // An output that is a file the run already has (RESULTS.DAT a link to
  // DATOS.DAT) is refused before anything is written to it or cut.
  if (status != OpenStatus::Old && file.identified && isTaken(file.identity, u)) {
    closeUnits();
    reportFailure(kOpenFailure, unit);
  }
  u.regular = file.regular;
  u.readOnly = file.readOnly;
  u.truncateAtNextWrite = true;
}

void keepOutputsApartFrom(const char* name) {
  for (const char*& slot : keptApart) {
    if (slot == nullptr) {
      slot = name;
      return;
    }
  }
}

void attachStandardOutput(int unit) {
  Unit& u = startUnit(unit, platform::standardOutputName());
  std::memcpy(u.path, u.name, std::strlen(u.name) + 1);
  u.named = true;
  u.borrowed = true;
  u.fd = platform::standardOutput();
}

void writeUnitText(int unit, const char* bytes, std::size_t length) {
  Unit* u = openedUnit(unit);
  if (u == nullptr || !u->borrowed || !writeWhole(StandardStream::Output, bytes, length))
    reportFailure(kWriteError, unit);
  u->written = true;
}

bool standardInputIsUnit(int unit) {
  const Unit* u = openedUnit(unit);
  platform::FileIdentity input;
  return u != nullptr && u->identified && platform::identifyStandardInput(input) &&
         input == u->identity;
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
  // together: a signal between them would leave the new first record
  // followed by the old report's tail. Only SIGKILL cannot be held.
  const bool first = u->truncateAtNextWrite;
  if (first)
    holdEndingSignals();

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
    releaseEndingSignals();
  }
}

const char* unitPath(int unit) {
  Unit* u = findUnit(unit);
  return u != nullptr ? u->path : nullptr;
}

void closeUnits() {
  for (Unit& u : units) {
    if (u.named && u.fd != kNoFile && !u.borrowed) {
      const FileHandle fd = u.fd;
      u.fd = kNoFile;
      platform::closeFile(fd);
    }
    if (u.named && u.replacing) {
      u.replacing = false;
      platform::removeFile(u.fresh);
    }
  }
}

void finishRun() {
  // A write error the system could only report at the close (a deferred
  // one) means records did not reach the file: that is no complete report.
  for (Unit& u : units) {
    if (u.named && u.fd != kNoFile && !u.borrowed) {
      const FileHandle fd = u.fd;
      u.fd = kNoFile;
      if (!platform::closeFile(fd) && u.written)
        reportFailure(kWriteError, u.number);
    }
    // The new file takes the place of the old only now that it is whole.
    if (u.named && u.replacing) {
      if (!platform::renameFile(u.fresh, u.name))
        reportFailure(kWriteError, u.number);
      u.replacing = false;
    }
  }
  endProcess(0);
}

}  // namespace textio
