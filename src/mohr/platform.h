#pragma once

// What the companion's entry point needs of the operating system, one
// implementation per system (platform_posix.cpp, platform_win32.cpp), chosen
// by the build.

#include <cstddef>

namespace mohr::platform {

enum class Stream { Output, Error };

// All of `bytes` to standard output or standard error, as far as the system
// takes them.
void writeStandard(Stream stream, const char* bytes, std::size_t length);

// Makes `folder` the current folder; false when it cannot be.
bool changeFolder(const char* folder);

// Ends the process at once with `status`.
[[noreturn]] void endProcess(int status);

}  // namespace mohr::platform
