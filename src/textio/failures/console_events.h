#pragma once

namespace textio {

// Installs the handler of the three console events, which ends the run with
// failure 200: "control-C" (exit status 200), "control-BREAK" (1) and
// "window-CLOSE" (2). On POSIX they are SIGINT, SIGQUIT and SIGHUP, handled
// on the main line where the signal found it, whose stack the trace shows;
// a signal that was ignored when the run began is left ignored, and every
// other signal from outside that would end the run without a word first
// closes the units (so no new file of a replacing unit stays behind), then
// ends it as before. On Windows they are the console's control events,
// handled on the thread the system starts for them, which first stops the
// main line where it is; the trace shows that thread's stack. A second call
// does nothing.
void startConsoleEvents();

// While `left`, Ctrl-C and Ctrl-Break belong to a command the run waits for
// (the pause's): they end the command, not the run, on every system.
void leaveInterruptsToCommand(bool left);

// Hold back every event from outside that would end the run across a step
// that must not be split, and let them through again: one that came
// meanwhile is delivered at the release. On POSIX every signal that can be
// held (the console ones, TERM, ALRM, USR1, USR2, VTALRM, PROF and the rest;
// not the faults of the run itself, nor SIGKILL, which nothing holds); on
// Windows the console events, whose handler waits for the release. Not
// nested.
void holdEndingSignals();
void releaseEndingSignals();

}  // namespace textio
