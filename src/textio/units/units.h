#pragma once

#include <cstddef>

namespace textio {

// The run's two units.
inline constexpr int kInputUnit = 1;   // "DATOS.DAT", read by the free-format reader
inline constexpr int kReportUnit = 2;  // "RESULTS.DAT", written by the two writers

enum class OpenStatus {
  Old,      // the file must exist
  Unknown,  // created if absent
  Replace,  // written as a new file that takes the name at the normal end
};

// Opens `name` and binds it to `unit`, positioned at its start and, unless it
// is a file just made, marked truncate-at-next-write: read-write if the system allows, else
// (Unknown) read-only for an existing file that refuses writing. On POSIX, a file that must exist
// and is not a regular file (a FIFO, a character device) is opened read-only, an output FIFO
// write-only, so that the run is never its own reader (no reader: failure 42); Windows tells
// neither by its name. An output that is a regular file or a FIFO the run already has open, or one
// kept apart, is failure 30 before it is opened; a device is not. Replace
// writes a new file beside `name` that takes its place at `finishRun` and is
// removed at any end that can be caught, so the older file stays whole until
// then and a link named `name` is replaced, not followed (POSIX); it writes
// `name` itself where a new file would change more than its bytes (another
// owner, other links, a mount of its own, a folder that may not be written or
// lets nothing be replaced; at the end, a replace the system refuses), and a
// FIFO or a device; a file that may not be written is refused (9) as for
// Unknown. Any failure ends the run (29, 9, 30, 42, 43); a directory is
// failure 9.
void openUnit(int unit, const char* name, OpenStatus status);

// A file the run reads without opening it as a unit (the companion's
// RESULTS.DAT): no output unit opened later may be that file. `name` must
// stay valid; two such names at most.
void keepOutputsApartFrom(const char* name);

// Binds `unit` to standard output, which is written to with writeUnitText and
// never closed; diagnostics name it as the system does (/dev/stdout, CONOUT$).
// A standard output that is a file of the run is failure 30.
void attachStandardOutput(int unit);

// Writes `length` bytes to the unit as they are, whole: a non-blocking
// descriptor (POSIX) is waited on. A write the system refuses (a full disk, a pipe
// nobody reads) is failure 38.
void writeUnitText(int unit, const char* bytes, std::size_t length);

// True when standard input is a file of the run: a unit, or a file kept
// apart (the same device and inode on POSIX, volume and file index on
// Windows): DATOS.DAT or RESULTS.DAT redirected to it, or the pipe a unit is
// opened on. Its lines are no replies: the pause reads it as ended.
bool standardInputIsRunFile();

// True when standard output, or standard error, is a file of the run whose
// bytes a write would destroy (a regular file or a FIFO, not a device):
// nothing is written to it there.
bool standardOutputIsRunFile();
bool standardErrorIsRunFile();

// Reads up to `capacity` bytes of the unit into `buffer`; 0 means the end of
// the file. A read the system refuses ends the run with failure 39, as does a
// unit that is not open.
std::size_t readUnitBytes(int unit, char* buffer, std::size_t capacity);

// Writes one record and its CR LF in one system write; the record is in the
// file when this returns. The first record written cuts off what followed it
// in a regular file written in place (not in a file the opening made), with every event from
// outside that would end the run held back across both steps (holdEndingSignals: on POSIX only
// SIGKILL can still fall between them, on Windows nothing but the end of the process); the write to
// a FIFO or a device, which may wait, holds nothing. A read-only unit is failure 47 (nothing
// written), a refused or short write, a refused cut or a record of more than 64 KiB with its CR LF
// failure 38; a short write is cut back to the last whole record first.
void appendRecord(int unit, const char* bytes, std::size_t length);

// The full path name of a unit's file, as diagnostics name it: known from the
// moment `openUnit` was asked for it, also when the opening failed; nullptr
// for a unit never asked for.
const char* unitPath(int unit);

// Closes every open unit. Records already written stay in the file; the new
// file of a replacing unit is removed. Safe to call from a signal handler: it
// only closes descriptors and removes that file.
void closeUnits();

// The normal end: closes the units, gives each replacing unit's new file its
// name, and ends the process with status 0; failure 38 when the close of a
// unit that was written to fails, or the new file cannot take the name.
[[noreturn]] void finishRun();

}  // namespace textio
