#pragma once

namespace startup {

// The first thing a run does, one implementation per system
// (platform_posix.cpp, platform_win32.cpp). On POSIX, any of descriptors 0, 1
// and 2 found closed is opened on /dev/null (read for 0, write for 1 and 2),
// so that no file the run opens can become a standard descriptor; SIGPIPE and
// SIGXFSZ are caught by a handler that does nothing, so that a write to a
// pipe nobody reads or past the file-size limit fails as a write instead of
// killing the run, and a command started from the pause still gets their
// default actions. On Windows, a standard handle that is missing or closed is
// put on NUL, so that the diagnostic and the pause have somewhere to go; a
// write to a pipe nobody reads fails as a write there anyway.
void prepareSurroundings();

}  // namespace startup
