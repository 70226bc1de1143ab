#pragma once

namespace startup {

// The first thing a run does. Any of descriptors 0, 1 and 2 found closed is
// opened on /dev/null (read for 0, write for 1 and 2), so that no file the
// run opens can become a standard descriptor. SIGPIPE and SIGXFSZ are caught
// by a handler that does nothing, so that a write to a pipe nobody reads or
// past the file-size limit fails as a write instead of killing the run; a
// command started from the pause still gets their default actions.
void prepareSurroundings();

}  // namespace startup
