#pragma once

// What the failure layer needs of the operating system, one implementation
// per system (platform_posix.cpp, platform_win32.cpp), chosen by the build.
// Everything here is safe on the way out of a run from wherever it was
// stopped: no allocation, no stdio, no lock.

#include <cstddef>
#include <cstdint>

namespace textio::failures_platform {

// Writes all of `bytes` to standard error (more writes only if the system
// takes less at a time, waiting for room where it is non-blocking); a
// standard error that nobody reads any more is no reason to die: the bytes
// are lost and the run goes on to its end.
void writeStandardError(const char* bytes, std::size_t length);

// Ends the process at once with `status`, from whichever thread calls it;
// the end that failure.h's endProcess comes to.
[[noreturn]] void endProcess(int status);

// The console events, in the order of their names and exit statuses.
enum ConsoleEvent : int { kControlC, kControlBreak, kWindowClose };
using ConsoleEventHandler = void (*)(ConsoleEvent event);

// Makes `handler` receive the three console events (an event the run began
// with ignored stays ignored where the system has such a thing). The handler
// is not expected to return.
void installConsoleEvents(ConsoleEventHandler handler);

// Delivers `event` to the installed handler as the system delivers it: on
// POSIX as its signal, on Windows on the calling thread, as on the thread the
// system starts for an event. For the tests: wine produces no Ctrl-Break and
// no closing of the window from outside.
void deliverConsoleEvent(ConsoleEvent event);

// Holds back every event from outside that would end the run (the console
// events and, where the system has them, every other signal but the run's
// own faults; nothing holds SIGKILL) across a step that must not be split (an
// event that comes meanwhile is delivered at the release), and lets them
// through again. Not nested.
void holdEndingSignals();
void releaseEndingSignals();

// Makes every signal from outside whose default ends the process without a
// word (TERM, ALRM, USR1, USR2, VTALRM, PROF and the rest; not the console
// ones, nor one ignored when the run began) call `cleanup` first, and then end
// the process as it would have. Nothing where the system has no such signals.
void installEndingSignalCleanup(void (*cleanup)());

// While `left`, Ctrl-C and Ctrl-Break are left to a command the run waits for
// (the closing of the window is not): where the system does not already keep
// them from the run while a command runs (POSIX's system does), the run's
// handler lets them pass.
void leaveInterrupts(bool left);

// Whether the compiler's unwinder can walk the run's own frames (not in
// WebAssembly, whose stack cannot be walked from inside it).
bool framesCanBeWalked();

// The file name of the module that holds `address`, with or without its
// folders (the executable's own for the main program), or nullptr when none
// does. The text lives until the next call.
const char* moduleFile(std::uintptr_t address);

// Whether the debug-information reader may be asked about `address`: where
// it reads only the executable's own, an address elsewhere would come back
// with a wrong routine.
bool debugInformationCovers(std::uintptr_t address);

// The executable's path for reading its debug information, or nullptr where
// the debug-information reader finds it by itself.
const char* executablePath();

}  // namespace textio::failures_platform
