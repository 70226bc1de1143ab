#pragma once

#include <cstddef>

namespace textio {

// The run's two units.
inline constexpr int kInputUnit = 1;   // "DATOS.DAT", read by the free-format reader
inline constexpr int kReportUnit = 2;  // "RESULTS.DAT", written by the two writers

enum class OpenStatus {
  Old,      // the file must exist
  Unknown,  // created if absent
  Replace,  // created if absent, and it must take writing: no read-only opening
};

// Opens `name` and binds it to `unit`, positioned at its start and marked
// truncate-at-next-write: read-write if the system allows, else (except for
// Replace) read-only for an existing file that refuses writing. A file that
// must exist and is not a regular file (a FIFO, a character device) is opened
// read-only. Any failure ends the run (29, 9, 30, 42, 43); a directory is
// failure 9.
void openUnit(int unit, const char* name, OpenStatus status);

// Reads up to `capacity` bytes of the unit into `buffer`; 0 means the end of
// the file. A read the system refuses ends the run with failure 39, as does a
// unit that is not open.
std::size_t readUnitBytes(int unit, char* buffer, std::size_t capacity);

// Writes one record and its CR LF in one system write; the record is in the
// file when this returns. The first record written cuts off what followed it
// in a regular file, with the console events held back across both steps.
// A read-only unit is failure 47 (nothing written), a refused or short write
// or a refused cut failure 38; a short write is cut back to the last whole
// record first.
void appendRecord(int unit, const char* bytes, std::size_t length);

// The full path name of a unit's file, as diagnostics name it: known from the
// moment `openUnit` was asked for it, also when the opening failed; nullptr
// for a unit never asked for.
const char* unitPath(int unit);

// Closes every open unit. Records already written stay in the file.
// Safe to call from a signal handler: it only closes descriptors.
void closeUnits();

// The normal end: closes the units and ends the process with status 0, or
// with failure 38 when the close of a unit that was written to fails.
[[noreturn]] void finishRun();

}  // namespace textio
