#include "textio/units/units.h"

#include <csignal>
#include <cstddef>
#include <cstring>

#include "textio/failures/console_events.h"
#include "textio/failures/failure.h"
#include "textio/failures/standard_streams.h"
#include "textio/units/platform.h"

namespace textio {
namespace {

using units_platform::Access;
using units_platform::FileHandle;
using units_platform::kNoFile;
using units_platform::NameKind;

// The room a fresh name needs beyond the name itself: ".", the digits of the
// number and the terminator.
constexpr std::size_t kFreshNameRoom = 24;

// How many fresh names an opening tries before it gives up.
constexpr unsigned kFreshNameAttempts = 100;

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
  units_platform::FileIdentity identity;
  long long recordsEnd;  // end of the last whole record written
  // A unit that replaces its file writes a new one, `fresh`, which becomes
  // `name` at the normal end and is removed at any end a handler sees; set
  // before the new file is made, so that no ending comes between the two.
  volatile std::sig_atomic_t replacing;
  // Its texts, one after another in `UnitTable::texts` from `name` up to
  // `textsEnd`: the name as asked, the full path name, and `fresh` (nullptr
  // unless replacing).
  char* name;
  char* path;
  char* fresh;
  char* textsEnd;
};

constexpr int kMaxUnits = 4;
constexpr int kMaxApart = 2;
constexpr std::size_t kNameRoom = units_platform::kNameCapacity;
constexpr std::size_t kFreshRoom = units_platform::kNameCapacity + kFreshNameRoom;
constexpr std::size_t kUnitTexts = kNameRoom + units_platform::kPathCapacity + kFreshRoom;

// The units' state and their texts in one record, the texts packed as they
// come rather than in buffers of their longest size each: a run touches a
// page of it, not one for each text of each unit. Zero-filled at start like
// the rest of the run's state; `fd` 0 there means "never opened", told apart
// by `named`.
struct UnitTable {
  Unit units[kMaxUnits];
  // Files the run reads that are not units of its own (the companion's
  // RESULTS.DAT): no output may be one of them.
  const char* keptApart[kMaxApart];
  std::size_t textsUsed;
  char texts[kMaxUnits * kUnitTexts];
};
alignas(4096) UnitTable table;
Unit (&units)[kMaxUnits] = table.units;
const char* (&keptApart)[kMaxApart] = table.keptApart;

// Moves the texts of every unit but `self` down to the start, in the order
// they lie in. Signals are held: the handler that closes the units reads them.
void packTexts(const Unit& self) {
  holdEndingSignals();
  char* to = table.texts;
  for (;;) {
    Unit* next = nullptr;
    for (Unit& u : units)
      if (&u != &self && u.name != nullptr && u.name >= to &&
          (next == nullptr || u.name < next->name))
        next = &u;
    if (next == nullptr)
      break;
    const std::ptrdiff_t shift = next->name - to;
    const std::size_t size = static_cast<std::size_t>(next->textsEnd - next->name);
    std::memmove(to, next->name, size);
    next->name -= shift;
    next->path = next->path != nullptr ? next->path - shift : nullptr;
    next->fresh = next->fresh != nullptr ? next->fresh - shift : nullptr;
    next->textsEnd -= shift;
    to += size;
  }
  table.textsUsed = static_cast<std::size_t>(to - table.texts);
  releaseEndingSignals();
}

// The text just written at `text`, after the unit's others, is kept: the
// next one goes after it. startUnit made room for the longest of all three.
void keepText(Unit& u, char* text) {
  u.textsEnd = text + std::strlen(text) + 1;
  table.textsUsed = static_cast<std::size_t>(u.textsEnd - table.texts);
}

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
      units_platform::closeFile(u->fd);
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
    units_platform::closeFile(last.fd);
  last.number = number;
  last.fd = kNoFile;
  return last;
}

// `text` into `out`, cut to its `capacity`, terminated.
void copyCut(char* out, std::size_t capacity, const char* text) {
  std::size_t length = std::strlen(text);
  if (length >= capacity)
    length = capacity - 1;
  std::memcpy(out, text, length);
  out[length] = '\0';
}

Unit& startUnit(int number, const char* name) {
  // A failure from here on names the unit's file and closes what is open.
  setUnitHooks({unitPath, closeUnits, standardErrorIsRunFile});
  Unit& u = claimUnit(number);
  u.readOnly = false;
  u.truncateAtNextWrite = false;
  u.regular = false;
  u.written = false;
  u.borrowed = false;
  u.identified = false;
  u.replacing = false;
  u.recordsEnd = 0;
  // Its earlier texts are given up; the new ones go at the end of those in
  // use, after the others are packed when the longest might not fit.
  u.named = false;
  if (u.name != nullptr && u.textsEnd == table.texts + table.textsUsed)
    table.textsUsed = static_cast<std::size_t>(u.name - table.texts);
  u.name = nullptr;
  if (sizeof table.texts - table.textsUsed < kUnitTexts)
    packTexts(u);
  u.name = table.texts + table.textsUsed;
  u.path = nullptr;
  u.fresh = nullptr;
  copyCut(u.name, kNameRoom, name);
  keepText(u, u.name);
  return u;
}

// Whether the file is already a unit of the run, or one of the files kept
// apart: an output that is the input would cut it, or write over it, before
// it is read.
bool isTaken(const units_platform::FileIdentity& file, const Unit* self) {
  for (const Unit& u : units)
    if (&u != self && u.named && u.fd != kNoFile && u.identified && u.identity == file)
      return true;
  for (const char* name : keptApart) {
    units_platform::FileIdentity other;
    if (name != nullptr && units_platform::identifyFile(name, other) && other == file)
      return true;
  }
  return false;
}

// "name.<number>" into `fresh` (room for `used` + kFreshNameRoom), the number
// made of the process's and the attempt's, so that runs side by side, and the
// attempts of one run, each try a name of their own.
void formFreshName(char* fresh, const char* name, std::size_t used, unsigned long long process,
                   unsigned attempt) {
  char digits[kFreshNameRoom];
  int count = 0;
  unsigned long long value = process * kFreshNameAttempts + attempt;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  std::memcpy(fresh, name, used);
  std::size_t at = used;
  fresh[at++] = '.';
  while (count > 0)
    fresh[at++] = digits[--count];
  fresh[at] = '\0';
}

// Only an output whose bytes stay can harm a file of the run: a regular file,
// or a FIFO that the run would also read. Two names of one device (/dev/null,
// a terminal) are no harm.
bool holdsBytes(const units_platform::FileFacts& facts) {
  return facts.regular || facts.fifo;
}

// Whether `name` leads to a file of the run that an output would harm, told
// before any opening: the system's sharing could refuse the opening first
// (Windows), or a replacing unit put a new file in its place.
bool leadsToRunFile(const char* name, const Unit& self) {
  const NameKind kind = units_platform::inspectName(name, true).kind;
  units_platform::FileIdentity target;
  return (kind == NameKind::File || kind == NameKind::Fifo) &&
         units_platform::identifyFile(name, target) && isTaken(target, &self);
}

// Whether a standard stream is a file of the run: any file of it for input
// (its lines are no replies), one whose bytes a write would destroy for
// output.
bool standardIsRunFile(units_platform::StandardFile which, bool anyKind) {
  const units_platform::FileFacts facts = units_platform::identifyStandardFile(which);
  return facts.identified && (anyKind || holdsBytes(facts)) && isTaken(facts.identity, nullptr);
}

// What an opening gives the unit.
struct OpenedFile {
  FileHandle handle;
  bool readOnly;  // writing was refused, reading allowed
  bool regular;   // a disk file, which can be cut; a device or a pipe cannot
  bool identified;
  units_platform::FileIdentity identity;
  bool fresh;  // a new file beside the name, to be renamed
};

// Opens `name` itself (Old, Unknown), at its start, read-write where the
// system allows. Returns 0, or the failure number.
int openInPlace(const char* name, bool mustExist, OpenedFile& file) {
  if (const int failure = units_platform::nameFailure(name); failure != 0)
    return failure;
  const NameKind kind = units_platform::inspectName(name, true).kind;
  // An input that is not a regular file (a FIFO, a pipe, a character device)
  // is read only: a writer of its own would keep a FIFO from ever reaching
  // its end. An output FIFO is written only, so that the run is never its
  // own reader: without a reader the open fails at once (42), and a reader
  // that leaves makes the next write fail instead of letting the run fill the
  // pipe and wait for ever.
  const bool readingOnly = mustExist && (kind == NameKind::Fifo || kind == NameKind::Device);
  const bool fifoOutput = !mustExist && kind == NameKind::Fifo;
  const Access access = fifoOutput ? Access::Write : readingOnly ? Access::Read : Access::ReadWrite;
  FileHandle handle = units_platform::openExisting(name, access, !mustExist && !fifoOutput);
  bool readOnly = readingOnly;
  if (handle == kNoFile) {
    // An existing file that refuses writing is had read-only. When that fails
    // too (say, a file that could not be created), the first reason is the
    // one that tells.
    const units_platform::Reason first = units_platform::lastReason();
    if (!fifoOutput && first.refusesWriting)
      handle = units_platform::openExisting(name, Access::Read, false);
    if (handle == kNoFile)
      return first.failure;
    readOnly = true;
  }
  const units_platform::FileFacts facts = units_platform::identifyOpenFile(handle);
  if (facts.folder) {
    units_platform::closeFile(handle);
    return kPermissionDenied;
  }
  file = {.handle = handle,
          .readOnly = readOnly,
          .regular = facts.regular,
          .identified = facts.identified,
          .identity = facts.identity,
          .fresh = false};
  return 0;
}

// The file itself that a replacing unit writes to: a FIFO, a device, or a
// file that a new one cannot replace without a change beside its bytes.
OpenedFile outputItself(FileHandle handle) {
  const units_platform::FileFacts facts = units_platform::identifyOpenFile(handle);
  return {.handle = handle,
          .readOnly = false,
          .regular = facts.regular,
          .identified = facts.identified,
          .identity = facts.identity,
          .fresh = false};
}

// A new file beside `name`, `name` and a number, made afresh (never an
// existing file), its name in the unit's `fresh` (after its other texts),
// which is marked replacing from before it exists. Returns 0 or the failure
// number.
int createFresh(const char* name, Unit& u, FileHandle& handle) {
  const std::size_t used = std::strlen(name);
  if (used + kFreshNameRoom > kFreshRoom)
    return kFileNameError;
  u.fresh = u.textsEnd;
  for (unsigned attempt = 0;; ++attempt) {
    formFreshName(u.fresh, name, used, units_platform::processNumber(), attempt);
    u.replacing = 1;
    handle = units_platform::createExclusive(u.fresh);
    if (handle != kNoFile) {
      keepText(u, u.fresh);
      return 0;
    }
    const units_platform::Reason why = units_platform::lastReason();
    // Not ours: an ending from here on removes nothing.
    u.replacing = 0;
    if (!why.nameTaken || attempt + 1 == kFreshNameAttempts) {
      u.fresh = nullptr;
      return why.failure;
    }
  }
}

// Opens an output that replaces `name`, as careful editors do: a new file
// beside it (its name in the unit's `fresh`) where there is no file yet, a
// link, or a plain file of the user's own with one link in a folder that lets
// it be replaced; the file itself where a new one would change more than its
// bytes (another owner, other links, a mount of its own, a folder that may not
// be written or lets nothing be replaced), and for a FIFO or a device. A
// folder, or a file that may not be written, is refused as openInPlace
// refuses it. Returns 0 or the failure number.
int openReplacing(const char* name, Unit& u, OpenedFile& file) {
  if (const int failure = units_platform::nameFailure(name); failure != 0)
    return failure;
  const units_platform::Inspection own = units_platform::inspectName(name, false);
  if (own.failure != 0)
    return own.failure;
  const NameKind target =
      own.kind == NameKind::Link ? units_platform::inspectName(name, true).kind : own.kind;
  if (target == NameKind::Fifo || target == NameKind::Device) {
    const FileHandle handle = units_platform::openExisting(name, Access::Write, false);
    if (handle == kNoFile)
      return units_platform::lastReason().failure;
    file = outputItself(handle);
    return 0;
  }
  if (own.kind != NameKind::Absent && own.kind != NameKind::Link) {
    // A folder, or a file that may not be written: refused as the open of the
    // file itself would be, the older file untouched. Where the system tells
    // a device only once it is open (Windows), this is where it shows.
    const FileHandle probe = units_platform::openExisting(name, Access::Write, false);
    if (probe == kNoFile)
      return units_platform::lastReason().failure;
    if (!units_platform::identifyOpenFile(probe).regular) {
      file = outputItself(probe);
      return 0;
    }
    // Closed before the question: the run's own handle, which shares no
    // deletion, would itself keep the system from granting the replace.
    units_platform::closeFile(probe);
    if (!units_platform::replaceableByRename(name)) {
      const FileHandle itself = units_platform::openExisting(name, Access::Write, false);
      if (itself == kNoFile)
        return units_platform::lastReason().failure;
      file = outputItself(itself);
      return 0;
    }
  }
  FileHandle handle = kNoFile;
  if (const int failure = createFresh(name, u, handle); failure != 0) {
    // A folder the user may not write still lets an existing file be written.
    if (failure != kPermissionDenied || own.kind == NameKind::Absent)
      return failure;
    const FileHandle itself = units_platform::openExisting(name, Access::Write, false);
    if (itself == kNoFile)
      return failure;
    file = outputItself(itself);
    return 0;
  }
  if (own.kind == NameKind::File)
    units_platform::takeAttributesOf(handle, name);
  const units_platform::FileFacts facts = units_platform::identifyOpenFile(handle);
  file = {.handle = handle,
          .readOnly = false,
          .regular = true,
          .identified = facts.identified,
          .identity = facts.identity,
          .fresh = true};
  return 0;
}

// The bytes of `fresh` written over those of `name`, which is cut after them;
// `fresh` is then removed. False when either cannot be had or written.
bool copyInPlace(const char* fresh, const char* name) {
  static char buffer[64 * 1024];
  const FileHandle from = units_platform::openExisting(fresh, Access::Read, false);
  if (from == kNoFile)
    return false;
  const FileHandle to = units_platform::openExisting(name, Access::Write, false);
  bool whole = to != kNoFile;
  long long end = 0;
  while (whole) {
    const long long n = units_platform::readFile(from, buffer, sizeof buffer);
    if (n <= 0) {
      whole = n == 0 && units_platform::cutFile(to, end);
      break;
    }
    whole = units_platform::writeBytes(to, buffer, static_cast<std::size_t>(n));
    end += n;
  }
  units_platform::closeFile(from);
  if (to != kNoFile && !units_platform::closeFile(to))
    whole = false;
  if (whole)
    units_platform::removeFile(fresh);
  return whole;
}

}  // namespace

void openUnit(int unit, const char* name, OpenStatus status) {
  Unit& u = startUnit(unit, name);
  u.path = u.textsEnd;
  if (!units_platform::formFullPath(u.path, units_platform::kPathCapacity, name))
    copyCut(u.path, units_platform::kPathCapacity, name);
  keepText(u, u.path);
  u.named = true;

  // An output that is a file the run already has (RESULTS.DAT a link to
  // DATOS.DAT) is refused before anything is written to it or cut, and
  // before an opening that its sharing could refuse.
  if (status != OpenStatus::Old && leadsToRunFile(name, u))
    reportFailure(kOpenFailure, unit);

  OpenedFile file = {};
  if (status == OpenStatus::Replace) {
    if (const int failure = openReplacing(name, u, file); failure != 0)
      reportFailure(failure, unit);
    u.replacing = file.fresh ? 1 : 0;
  } else {
    if (const int failure = openInPlace(name, status == OpenStatus::Old, file); failure != 0)
      reportFailure(failure, unit);
  }
  u.fd = file.handle;
  u.identified = file.identified;
  u.identity = file.identity;
  // The same, for a file that the name did not show (a pipe behind
  // /dev/stdin).
  const units_platform::FileFacts opened = units_platform::identifyOpenFile(file.handle);
  if (status != OpenStatus::Old && opened.identified && holdsBytes(opened) &&
      isTaken(opened.identity, &u)) {
    closeUnits();
    reportFailure(kOpenFailure, unit);
  }
  u.regular = file.regular;
  u.readOnly = file.readOnly;
  // A file just made has nothing after its first record to cut.
  u.truncateAtNextWrite = !file.fresh;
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
  Unit& u = startUnit(unit, units_platform::standardOutputName());
  u.path = u.name;
  u.named = true;
  u.borrowed = true;
  // Never written into a file of the run (standard output redirected to
  // DATOS.DAT).
  if (standardOutputIsRunFile())
    reportFailure(kOpenFailure, unit);
  u.fd = units_platform::standardOutput();
}

void writeUnitText(int unit, const char* bytes, std::size_t length) {
  Unit* u = openedUnit(unit);
  if (u == nullptr || !u->borrowed || !writeWhole(StandardStream::Output, bytes, length))
    reportFailure(kWriteError, unit);
  u->written = true;
}

bool standardInputIsRunFile() {
  return standardIsRunFile(units_platform::StandardFile::Input, true);
}

bool standardOutputIsRunFile() {
  return standardIsRunFile(units_platform::StandardFile::Output, false);
}

bool standardErrorIsRunFile() {
  return standardIsRunFile(units_platform::StandardFile::Error, false);
}

std::size_t readUnitBytes(int unit, char* buffer, std::size_t capacity) {
  Unit* u = openedUnit(unit);
  const long long n = u != nullptr ? units_platform::readFile(u->fd, buffer, capacity) : -1;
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
  // A FIFO or a device has no tail to tear, and a write to it may wait for
  // ever: nothing is held there.
  const bool first = u->truncateAtNextWrite;
  const bool held = first && u->regular;
  if (held)
    holdEndingSignals();

  const long long total = static_cast<long long>(length + 2);
  // A record longer than the units take is refused as a write the system
  // refused, on every system alike.
  const long long written = total <= static_cast<long long>(units_platform::kRecordCapacity)
                                ? units_platform::writeRecordLine(u->fd, bytes, length)
                                : -1;
  if (written != total) {
    // Part of the record reached the file (the file-size limit, a nearly full
    // disk): cut it back to the last whole record, so no torn record stays.
    // A cut that fails is still failure 38.
    if (written > 0 && u->regular)
      (void)units_platform::cutFile(u->fd, u->recordsEnd);
    reportFailure(kWriteError, unit);
  }
  u->recordsEnd += total;
  u->written = true;

  if (first) {
    u->truncateAtNextWrite = false;
    // A device or FIFO has nothing after the record to cut, and refuses the cut.
    if (u->regular && !units_platform::cutFile(u->fd, u->recordsEnd))
      reportFailure(kWriteError, unit);
  }
  if (held)
    releaseEndingSignals();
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
      units_platform::closeFile(fd);
    }
    if (u.named && u.replacing) {
      u.replacing = 0;
      units_platform::removeFile(u.fresh);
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
      if (!units_platform::closeFile(fd) && u.written)
        reportFailure(kWriteError, u.number);
    }
    // The new file takes the place of the old only now that it is whole; where
    // the system still refuses the replace (a viewer holds the old file, a
    // mount), its bytes are written into the old file instead.
    if (u.named && u.replacing) {
      if (!units_platform::renameFile(u.fresh, u.name) && !copyInPlace(u.fresh, u.name))
        reportFailure(kWriteError, u.number);
      u.replacing = 0;
    }
  }
  endProcess(0);
}

}  // namespace textio
