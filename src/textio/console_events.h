#pragma once

namespace textio {

// Blocks SIGINT, SIGQUIT and SIGHUP in the calling thread (and so in every
// thread created later) and starts the one thread that waits for them and
// ends the run with failure 200: "control-C" (SIGINT, exit status 200),
// "control-BREAK" (SIGQUIT, 1) and "window-CLOSE" (SIGHUP, 2). A signal that
// was ignored when the run began is left ignored. Call first, before any
// other thread exists; a second call does nothing.
void startConsoleEvents();

}  // namespace textio
