#pragma once

// What the pause needs of the operating system, one implementation per
// system (platform_posix.cpp, platform_win32.cpp), chosen by the build.

#include <cstddef>

namespace textio::pause_platform {

// Hands a reply line, as read (its LF included when it had one), to the
// system's command processor and waits for it to end.
void runCommand(char* line, std::size_t length);

}  // namespace textio::pause_platform
