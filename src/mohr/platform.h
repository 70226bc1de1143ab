#pragma once

// What the companion's entry point needs of the operating system, one
// implementation per system (platform_posix.cpp, platform_win32.cpp), chosen
// by the build.

namespace mohr::platform {

// Why a folder could not be made the current one.
enum class FolderRefusal { None, Missing, NotAFolder, NoEntry };

// Makes `folder` the current folder.
FolderRefusal changeFolder(const char* folder);

}  // namespace mohr::platform
