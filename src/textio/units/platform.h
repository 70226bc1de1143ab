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
inline constexpr std::size_t kNameCapacity = 4096;
inline constexpr std::size_t kPathCapacity = 4096 + 1 + kNameCapacity + 1;

// What tells two names of one file apart from two files: on POSIX the device
// and the inode.
struct FileIdentity {
  std::uint64_t device;
  std::uint64_t inode;
  bool operator==(const FileIdentity&) const = default;
};

// The file `name` leads to (links followed); false when it cannot be had.
bool identifyFile(const char* name, FileIdentity& identity);

// The file standard input is; false when it cannot be had.
bool identifyStandardInput(FileIdentity& identity);

// `name` resolved against the current directory, or `name` itself when the
// directory cannot be had; always terminated, cut to `capacity`.
void formFullPath(char* path, std::size_t capacity, const char* name);

struct OpenedFile {
  FileHandle handle;
  bool readOnly;  // writing was refused, reading allowed
  bool regular;   // a disk file, which can be cut; a device or a pipe cannot
  bool identified;
  FileIdentity identity;
  bool fresh;  // openReplacing: a new file beside the name, to be renamed
};

struct OpenRequest {
  bool mustExist;        // else created if absent
  bool readOnlyAllowed;  // an existing file that refuses writing is had read-only
};

// Opens `name` as asked, at its start, read-write if the system allows; an
// output FIFO write-only (no reader: 42). Returns 0, or the failure number for
// the system's reason (29, 9, 30, 42, 43); a directory is 9.
int openFile(const char* name, OpenRequest request, OpenedFile& file);

// Opens an output that replaces `name`: for a regular file, a link or no file
// at all a new file beside it, whose name goes to `fresh` (`fresh` set in
// `file`); a FIFO or a device itself. A folder, or a file that may not be
// written, is refused as openFile refuses it. Returns 0 or the failure number.
int openReplacing(const char* name, char* fresh, std::size_t capacity, OpenedFile& file);

// Gives `from` the name `to`, in place of the file that had it.
bool renameFile(const char* from, const char* to);

void removeFile(const char* name);

// Standard output's handle, which the units never close.
FileHandle standardOutput();

// The name diagnostics give standard output: the system's own for it.
const char* standardOutputName();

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
