#pragma once

namespace textio {

// The failures the program can meet; each number is also the exit status.
enum FailureNumber : int {
  kPermissionDenied = 9,
  kEndOfFile = 24,
  kFileNotFound = 29,
  kOpenFailure = 30,
  kWriteError = 38,
  kReadError = 39,
  kNoSuchDevice = 42,
  kFileNameError = 43,
  kWriteToReadOnly = 47,
  kSyntaxError = 59,
  kConversionError = 64,
  kConsoleEvent = 200,
};

// A failure number, its severity word and its message text (with %d for the
// unit and %s for the full path name or the event name).
struct RunFailure {
  int number;
  const char* severity;
  const char* message;
};

// The catalogue entry of a failure number, or nullptr for an unknown one.
const RunFailure* findFailure(int number);

// The unit layer's part in ending a run, which it registers when it opens a
// unit: the full path name a diagnostic gives for a unit (nullptr when it has
// none), the closing of every unit, and whether standard error is a file of
// the run. The failure layer itself knows no
// files: before any unit is open, a diagnostic names "Unknown" and nothing is
// closed.
struct UnitHooks {
  const char* (*pathOf)(int unit);
  void (*closeAll)();
  // Whether standard error is a file of the run that the diagnostic would
  // write into: it is then left unwritten.
  bool (*errorIsRunFile)();
};
void setUnitHooks(const UnitHooks& hooks);

// Closes the units through the hooks (nothing before any unit is open). Safe
// in a signal handler.
void closeRegisteredUnits();

// Writes the diagnostic line ("textio: severe (29): file not found, unit 1,
// file /full/path/DATOS.DAT") and the stack trace to standard error in one
// write, closes the units and ends the process with the failure's number as
// exit status. Only the first failure of a run is reported. No stdio, no
// allocation and no lock, so that the console-event handler may also end the
// run through here wherever it stopped the main line.
[[noreturn]] void reportFailure(int number, int unit);

// True once a failure or a console event has begun to end the run.
bool runIsEnding();

// Failure 200 for a console event ("textio: error (200): program aborting
// due to control-C event"), ending the process with `exitStatus`.
[[noreturn]] void reportConsoleEvent(const char* eventName, int exitStatus);

// How the process ends once a run's end is reported and its units closed:
// `_exit` with the status, unless a harness that makes many runs in one
// process (a fuzzer) registers its own end, as the unit layer registers its
// hooks. Such an end must not return; the next run may then end again.
using ProcessEnd = void (*)(int status);
void setProcessEnd(ProcessEnd end);

// Ends the process through the registered end; the failure path and the
// normal end both come here.
[[noreturn]] void endProcess(int status);

}  // namespace textio
