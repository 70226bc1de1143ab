#pragma once

// What the pause needs of the operating system, one implementation per
// system (platform_posix.cpp, platform_win32.cpp), chosen by the build.

#include <cstddef>

namespace textio::platform {

// Up to `capacity` bytes of standard input; 0 at its end, -1 when it cannot
// be read.
long long readStandardInput(char* buffer, std::size_t capacity);

// Hands a reply line, as read (its LF included when it had one), to the
// system's command processor and waits for it to end.
void runCommand(char* line, std::size_t length);

}  // namespace textio::platform
