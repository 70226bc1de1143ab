#pragma once

namespace textio {

// Installs the handler of SIGINT, SIGQUIT and SIGHUP, which ends the run with
// failure 200 and the stack trace of the main line where the event found it:
// "control-C" (SIGINT, exit status 200), "control-BREAK" (SIGQUIT, 1) and
// "window-CLOSE" (SIGHUP, 2). A signal that was ignored when the run began is
// left ignored. A second call does nothing.
void startConsoleEvents();

// Hold the three console signals back across a step that must not be split
// (a signal that comes meanwhile is delivered at the release), and let them
// through again. Not nested.
void holdConsoleEvents();
void releaseConsoleEvents();

}  // namespace textio
