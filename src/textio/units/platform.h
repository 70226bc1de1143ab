#pragma once

// What the units need of the operating system, one implementation per system
// (platform_posix.cpp, platform_win32.cpp), chosen by the build: primitives
// only. Which of them an opening takes, and in what order, units.cpp decides.

#include <cstddef>
#include <cstdint>

namespace textio::units_platform {

// A descriptor or handle, as the system gives it; kNoFile for none.
using FileHandle = std::intptr_t;
inline constexpr FileHandle kNoFile = -1;

// Room for a file name the program passes, and for a full path name: as much
// as a diagnostic holds, whatever the current directory's length.
inline constexpr std::size_t kNameCapacity = 4096;
inline constexpr std::size_t kPathCapacity = 64 * 1024;

// The longest record the units write on every system, its CR LF included.
inline constexpr std::size_t kRecordCapacity = 64 * 1024;

// What tells two names of one file apart from two files: on POSIX the device
// and the inode, on Windows the volume's serial number and the file's index.
struct FileIdentity {
  std::uint64_t device;
  std::uint64_t inode;
  bool operator==(const FileIdentity&) const = default;
};

// What a name leads to. Windows tells no FIFOs, devices or links by name:
// there a name is absent, a folder or a file.
enum class NameKind { Absent, File, Folder, Fifo, Device, Link };

struct Inspection {
  NameKind kind;
  int failure;  // the name could not be inspected: its failure number, else 0
};

// What `name` is, the link itself or (`followLink`) what it leads to. A name
// that cannot be inspected is absent with failure 0 on Windows; on POSIX only
// for a missing one.
Inspection inspectName(const char* name, bool followLink);

// 0 for a name the system can take, else its failure number before any open
// is tried: on Windows 43 for one that is no name in the ANSI code page or
// whose folder or file name is longer than any file system takes (wine calls
// it missing), and 42 for one on a drive that does not exist. POSIX takes
// every name to the open.
int nameFailure(const char* name);

enum class Access { Read, Write, ReadWrite };

// Opens an existing file, or (`orCreate`) creates it when absent, at its
// start; others may read it meanwhile (Windows). A write-only open never
// waits for a reader: a FIFO without one is refused (42); the writes that
// follow may wait. kNoFile when refused, the reason in lastReason().
FileHandle openExisting(const char* name, Access access, bool orCreate);

// Creates `name` for reading and writing, never an existing file: kNoFile
// when it exists (lastReason().nameTaken) or cannot be made.
FileHandle createExclusive(const char* name);

// Whether a new file renamed over `name` would leave nothing changed but its
// bytes: `name` is a plain file of the user's own with one link (no other
// name keeps the old bytes), on the mount of its folder, in a folder that
// lets a name be replaced (not append-only), and nobody holds it in a way
// that refuses the replace where the system can tell (Windows).
bool replaceableByRename(const char* name);

// Gives `fresh` the mode, and where the user may set them the owner and the
// group, of the file `name` (POSIX; Windows keeps nothing of the kind).
void takeAttributesOf(FileHandle fresh, const char* name);

// What the system says of a file it opened.
struct FileFacts {
  bool regular;  // a disk file, which can be cut; a device or a pipe cannot
  bool folder;
  bool fifo;        // a FIFO or a pipe (POSIX; Windows does not tell)
  bool identified;  // `identity` is known
  FileIdentity identity;
};
FileFacts identifyOpenFile(FileHandle file);

// Why the last open, creation or inspection failed, read at once after it.
struct Reason {
  int failure;          // its failure number: 29, 9, 30, 42, 43
  bool refusesWriting;  // an existing file that may still be had for reading
  bool nameTaken;       // createExclusive met an existing file
};
Reason lastReason();

// The failure for a reason the system gives (errno, or GetLastError's
// number): 29, 9, 30, 42, 43.
int openFailureNumber(unsigned long reason);

// The number of the running process, which sets the fresh names of its
// replacing units apart from those of runs side by side.
unsigned long long processNumber();

// The file `name` leads to (links followed); false when it cannot be had.
bool identifyFile(const char* name, FileIdentity& identity);

enum class StandardFile { Input, Output, Error };

// What the system says of a standard stream's file (`identified` false when it
// cannot tell, as wine for a Unix redirection).
FileFacts identifyStandardFile(StandardFile which);

// `name` resolved against the current directory, terminated, cut to
// `capacity`, however long the directory; on Windows in the ANSI code page, a
// character it cannot spell as "?". False where the name itself stands for
// its path: an absolute name on POSIX, or a directory that cannot be had.
bool formFullPath(char* path, std::size_t capacity, const char* name);

// Gives `from` the name `to`, in place of the file that had it.
bool renameFile(const char* from, const char* to);

void removeFile(const char* name);

// Standard output's handle, which the units never close.
FileHandle standardOutput();

// The name diagnostics give standard output: the system's own for it.
const char* standardOutputName();

// Up to `capacity` bytes; 0 at the end of the file (on Windows also when a
// pipe's writer is gone), -1 when the system refuses the read.
long long readFile(FileHandle file, char* buffer, std::size_t capacity);

// The record and its CR LF (together at most kRecordCapacity) in one system
// write. Returns the bytes the system took, -1 for none at all.
long long writeRecordLine(FileHandle file, const char* bytes, std::size_t length);

// All `length` bytes as they are, in as many writes as the system takes;
// false when it refuses the rest.
bool writeBytes(FileHandle file, const char* bytes, std::size_t length);

// Cuts the file off at `end`; false when the system refuses.
bool cutFile(FileHandle file, long long end);

// False when the system reports a failure at the close (a deferred write
// error).
bool closeFile(FileHandle file);

}  // namespace textio::units_platform
