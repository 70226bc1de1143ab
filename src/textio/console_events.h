#pragma once

namespace textio {

// Blocks SIGINT, SIGQUIT and SIGHUP in the calling thread (and so in every
// thread created later) and starts the one thread that waits for them and
// ends the run with failure 200. Call before any other thread exists.
void startConsoleEvents();

}  // namespace textio
