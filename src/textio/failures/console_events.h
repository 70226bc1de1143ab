#pragma once

namespace textio {

// Installs the handler of SIGINT, SIGQUIT and SIGHUP, which ends the run with
// failure 200 and the stack trace of the main line where the event found it:
// "control-C" (SIGINT, exit status 200), "control-BREAK" (SIGQUIT, 1) and
// "window-CLOSE" (SIGHUP, 2). A signal that was ignored when the run began is
// left ignored. Every other signal from outside that would end the run
// without a word first closes the units (so no new file of a replacing unit
// stays behind), then ends it as before. A second call does nothing.
void startConsoleEvents();

// While `left`, Ctrl-C and Ctrl-Break belong to a command the run waits for
// (the pause's): they end the command, not the run, on every system.
void leaveInterruptsToCommand(bool left);

// Hold back every signal from outside that would end the run (the console
// ones, TERM, ALRM, USR1, USR2, VTALRM, PROF and the rest; not the faults of
// the run itself, nor SIGKILL, which nothing holds) across a step that must
// not be split, and let them through again: one that came meanwhile is
// delivered at the release. Not nested.
void holdEndingSignals();
void releaseEndingSignals();

}  // namespace textio
