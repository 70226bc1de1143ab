#include <windows.h>

#include <cstring>

#include "textio/failures/failure.h"
#include "textio/units/platform.h"

namespace textio::units_platform {
namespace {

// The longest path the wide functions take, and its terminator.
constexpr DWORD kWideCapacity = 32768;
wchar_t wideName[kWideCapacity];  // static: one opening at a time, and the stack may be small
wchar_t widePath[kWideCapacity];

FileIdentity identityOf(const BY_HANDLE_FILE_INFORMATION& info) {
  return {info.dwVolumeSerialNumber,
          (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

// The program's names are in the ANSI code page, as the system's own narrow
// functions take them.
bool widen(const char* name, wchar_t* out) {
  return MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, name, -1, out,
                             static_cast<int>(kWideCapacity)) > 0;
}

// A path on a drive letter whose drive does not exist: the system calls it
// "file not found", like a missing file.
bool onMissingDrive(const wchar_t* path) {
  const wchar_t letter = path[0];
  const bool isLetter = (letter >= L'A' && letter <= L'Z') || (letter >= L'a' && letter <= L'z');
  if (!isLetter || path[1] != L':' || path[2] != L'\\')
    return false;
  const wchar_t root[] = {letter, L':', L'\\', L'\0'};
  return GetDriveTypeW(root) == DRIVE_NO_ROOT_DIR;
}

// A folder or file name longer than any file system of the system takes:
// wine, on a host file system, calls it "file not found".
bool hasOverlongName(const wchar_t* path) {
  constexpr std::size_t kLongestName = 255;
  std::size_t run = 0;
  for (const wchar_t* c = path; *c != L'\0'; ++c) {
    run = *c == L'\\' || *c == L'/' ? 0 : run + 1;
    if (run > kLongestName)
      return true;
  }
  return false;
}

HANDLE openWith(const wchar_t* name, DWORD access, DWORD disposition) {
  // Others may read the file while the run has it, and nothing more. A file
  // the run only reads may be written by its holder meanwhile: another run
  // that has it open for reading and writing (waiting at its pause) lets a
  // second one read it.
  const DWORD sharing =
      access == GENERIC_READ ? FILE_SHARE_READ | FILE_SHARE_WRITE : FILE_SHARE_READ;
  return CreateFileW(name, access, sharing, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

HANDLE handleOf(FileHandle file) {
  return reinterpret_cast<HANDLE>(file);
}

FileHandle fileOf(HANDLE handle) {
  return handle != INVALID_HANDLE_VALUE ? reinterpret_cast<FileHandle>(handle) : kNoFile;
}

}  // namespace

int openFailureNumber(unsigned long reason) {
  switch (reason) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return kFileNotFound;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
      return kPermissionDenied;
    case ERROR_TOO_MANY_OPEN_FILES:
      return kOpenFailure;
    case ERROR_INVALID_DRIVE:
    case ERROR_NOT_READY:
    case ERROR_BAD_UNIT:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_BAD_NETPATH:
      return kNoSuchDevice;
    case ERROR_INVALID_NAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BAD_PATHNAME:
      return kFileNameError;
    default:
      return kOpenFailure;
  }
}

Reason lastReason() {
  const DWORD reason = GetLastError();
  // A sharing violation too: another program that holds the file for reading
  // may still let the run read it.
  const bool refusesWriting = reason == ERROR_ACCESS_DENIED || reason == ERROR_WRITE_PROTECT ||
                              reason == ERROR_SHARING_VIOLATION;
  return {openFailureNumber(reason), refusesWriting, reason == ERROR_FILE_EXISTS};
}

// Only what the attributes tell: a link is taken for what it leads to.
Inspection inspectName(const char* name, bool) {
  if (!widen(name, wideName))
    return {NameKind::Absent, 0};
  const DWORD attributes = GetFileAttributesW(wideName);
  if (attributes == INVALID_FILE_ATTRIBUTES)
    return {NameKind::Absent, 0};
  return {(attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? NameKind::Folder : NameKind::File, 0};
}

int nameFailure(const char* name) {
  if (!widen(name, wideName))
    return kFileNameError;  // longer than any path the system takes, or not a name at all
  const DWORD n = GetFullPathNameW(wideName, kWideCapacity, widePath, nullptr);
  if (n > 0 && n < kWideCapacity) {
    if (hasOverlongName(widePath))
      return kFileNameError;
    if (onMissingDrive(widePath))
      return kNoSuchDevice;
  }
  return 0;
}

FileHandle openExisting(const char* name, Access access, bool orCreate) {
  if (!widen(name, wideName))
    return kNoFile;
  DWORD wanted = GENERIC_READ | GENERIC_WRITE;
  if (access == Access::Read)
    wanted = GENERIC_READ;
  else if (access == Access::Write)
    wanted = GENERIC_WRITE;
  return fileOf(openWith(wideName, wanted, orCreate ? OPEN_ALWAYS : OPEN_EXISTING));
}

FileHandle createExclusive(const char* name) {
  if (!widen(name, wideName))
    return kNoFile;
  return fileOf(openWith(wideName, GENERIC_READ | GENERIC_WRITE, CREATE_NEW));
}

namespace {

FileFacts factsOf(HANDLE handle) {
  FileFacts facts = {GetFileType(handle) == FILE_TYPE_DISK, false, false, false, FileIdentity{}};
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileInformationByHandle(handle, &info) != 0) {
    facts.folder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    facts.identified = true;
    facts.identity = identityOf(info);
  }
  return facts;
}

}  // namespace

FileFacts identifyOpenFile(FileHandle file) {
  return factsOf(handleOf(file));
}

// One link, and the file may be had for deletion: a program that holds it
// without sharing that would make the replace fail at the end. A viewer that
// shares everything still refuses it; the end then writes in place.
bool replaceableByRename(const char* name) {
  if (!widen(name, wideName))
    return false;
  const HANDLE handle =
      CreateFileW(wideName, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE)
    return false;
  BY_HANDLE_FILE_INFORMATION info;
  const bool plain =
      GetFileInformationByHandle(handle, &info) != 0 &&
      (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0 &&
      info.nNumberOfLinks == 1;
  CloseHandle(handle);
  return plain;
}

void takeAttributesOf(FileHandle, const char*) {}

unsigned long long processNumber() {
  return GetCurrentProcessId();
}

bool formFullPath(char* path, std::size_t capacity, const char* name) {
  if (!widen(name, wideName))
    return false;
  const DWORD n = GetFullPathNameW(wideName, kWideCapacity, widePath, nullptr);
  // No best fit either: "Ł" is not "L", which may name another file.
  const bool utf8 = GetACP() == CP_UTF8;  // takes neither the flag nor a default
  return n > 0 && n < kWideCapacity &&
         WideCharToMultiByte(CP_ACP, utf8 ? 0 : WC_NO_BEST_FIT_CHARS, widePath, -1, path,
                             static_cast<int>(capacity), utf8 ? nullptr : "?", nullptr) > 0;
}

bool renameFile(const char* from, const char* to) {
  return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING) != 0;
}

void removeFile(const char* name) {
  DeleteFileA(name);
}

FileHandle standardOutput() {
  return reinterpret_cast<FileHandle>(GetStdHandle(STD_OUTPUT_HANDLE));
}

const char* standardOutputName() {
  return "CONOUT$";
}

bool identifyFile(const char* name, FileIdentity& identity) {
  if (!widen(name, wideName))
    return false;
  const HANDLE handle =
      CreateFileW(wideName, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE)
    return false;
  BY_HANDLE_FILE_INFORMATION info;
  const bool known = GetFileInformationByHandle(handle, &info) != 0;
  CloseHandle(handle);
  if (known)
    identity = identityOf(info);
  return known;
}

FileFacts identifyStandardFile(StandardFile which) {
  DWORD standard = STD_ERROR_HANDLE;
  if (which == StandardFile::Input)
    standard = STD_INPUT_HANDLE;
  else if (which == StandardFile::Output)
    standard = STD_OUTPUT_HANDLE;
  return factsOf(GetStdHandle(standard));
}

long long readFile(FileHandle file, char* buffer, std::size_t capacity) {
  const DWORD asked = capacity > 0x40000000 ? 0x40000000 : static_cast<DWORD>(capacity);
  DWORD n = 0;
  if (!ReadFile(handleOf(file), buffer, asked, &n, nullptr))
    return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;  // a pipe's writer gone is its end
  return n;
}

// From a fixed buffer, one WriteFile for the record and its CR LF.
long long writeRecordLine(FileHandle file, const char* bytes, std::size_t length) {
  static char record[kRecordCapacity];
  if (length + 2 > sizeof record)
    return -1;
  std::memcpy(record, bytes, length);
  record[length] = '\r';
  record[length + 1] = '\n';
  DWORD written = 0;
  const BOOL done =
      WriteFile(handleOf(file), record, static_cast<DWORD>(length + 2), &written, nullptr);
  if (!done && written == 0)
    return -1;
  return written;
}

bool writeBytes(FileHandle file, const char* bytes, std::size_t length) {
  while (length > 0) {
    const DWORD asked = length > 0x40000000 ? 0x40000000 : static_cast<DWORD>(length);
    DWORD written = 0;
    if (!WriteFile(handleOf(file), bytes, asked, &written, nullptr) || written == 0)
      return false;
    bytes += written;
    length -= written;
  }
  return true;
}

bool cutFile(FileHandle file, long long end) {
  LARGE_INTEGER position;
  position.QuadPart = end;
  return SetFilePointerEx(handleOf(file), position, nullptr, FILE_BEGIN) &&
         SetEndOfFile(handleOf(file));
}

bool closeFile(FileHandle file) {
  return CloseHandle(handleOf(file)) != 0;
}

}  // namespace textio::units_platform
