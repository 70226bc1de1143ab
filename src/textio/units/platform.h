#pragma once

// What the units need of the operating system, one implementation per system
// (platform_posix.cpp, platform_win32.cpp), chosen by the build.

#include <cstddef>
#include <cstdint>

namespace textio::platform {

// A descriptor or handle, as the system gives it; kNoFile for none.
using FileHandle = std::intptr_t;
inline constexpr FileHandle kNoFile = -1;

// Room for a full path name: the longest current directory, a separator, the
// longest file name the program passes and the terminator.
inline constexpr std::size_t kPathCapacity = 4096 + 1 + 4096 + 1;

// `name` resolved against the current directory, or `name` itself when the
// directory cannot be had; always terminated, cut to `capacity`.
void formFullPath(char* path, std::size_t capacity, const char* name);

struct OpenedFile {
  FileHandle handle;
  bool readOnly;  // writing was refused, reading allowed
  bool regular;   // a disk file, which can be cut; a device or a pipe cannot
};

struct OpenRequest {
  bool mustExist;        // else created if absent
  bool readOnlyAllowed;  // an existing file that refuses writing is had read-only
};

// Opens `name` as asked, at its start, read-write if the system allows.
// Returns 0, or the failure number for the system's reason (29, 9, 30, 42,
// 43); a directory is 9.
int openFile(const char* name, OpenRequest request, OpenedFile& file);

// The failure for the reason the system gave for not opening a file (errno,
// or GetLastError's number): 29, 9, 30, 42, 43.
int openFailureNumber(unsigned long reason);

// Up to `capacity` bytes; 0 at the end of the file, -1 when the system
// refuses the read.
long long readFile(FileHandle file, char* buffer, std::size_t capacity);

// The record and its CR LF in one system write. Returns the bytes the system
// took, -1 for none at all.
long long writeRecordLine(FileHandle file, const char* bytes, std::size_t length);

// Cuts the file off at `end`; false when the system refuses.
bool cutFile(FileHandle file, long long end);

// False when the system reports a failure at the close (a deferred write
// error).
bool closeFile(FileHandle file);

}  // namespace textio::platform
