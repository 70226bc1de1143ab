#include <windows.h>

#include <cstring>

#include "textio/failures/failure.h"
#include "textio/units/fresh_name.h"
#include "textio/units/platform.h"

namespace textio::platform {
namespace {

// The longest path the wide functions take, and its terminator.
constexpr DWORD kWideCapacity = 32768;
wchar_t wideName[kWideCapacity];  // static: one opening at a time, and the stack may be small
wchar_t widePath[kWideCapacity];

void copyText(char* out, std::size_t capacity, const char* text) {
  std::size_t length = std::strlen(text);
  if (length >= capacity)
    length = capacity - 1;
  std::memcpy(out, text, length);
  out[length] = '\0';
}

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

// Reasons for which an existing file may still be had for reading.
bool refusesWriting(DWORD reason) {
  return reason == ERROR_ACCESS_DENIED || reason == ERROR_WRITE_PROTECT;
}

HANDLE openWith(const wchar_t* name, DWORD access, DWORD disposition) {
  // Others may read the file while the run has it, and nothing more.
  return CreateFileW(name, access, FILE_SHARE_READ, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

HANDLE handleOf(FileHandle file) {
  return reinterpret_cast<HANDLE>(file);
}

}  // namespace

// The path in the ANSI code page: a character it cannot spell becomes "?".
void formFullPath(char* path, std::size_t capacity, const char* name) {
  if (widen(name, wideName)) {
    const DWORD n = GetFullPathNameW(wideName, kWideCapacity, widePath, nullptr);
    // No best fit either: "Ł" is not "L", which may name another file.
    const bool utf8 = GetACP() == CP_UTF8;  // takes neither the flag nor a default
    if (n > 0 && n < kWideCapacity &&
        WideCharToMultiByte(CP_ACP, utf8 ? 0 : WC_NO_BEST_FIT_CHARS, widePath, -1, path,
                            static_cast<int>(capacity), utf8 ? nullptr : "?", nullptr) > 0)
      return;
  }
  copyText(path, capacity, name);
}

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

int openFile(const char* name, OpenRequest request, OpenedFile& file) {
  if (!widen(name, wideName))
    return kFileNameError;  // longer than any path the system takes, or not a name at all
  const DWORD n = GetFullPathNameW(wideName, kWideCapacity, widePath, nullptr);
  if (n > 0 && n < kWideCapacity) {
    if (hasOverlongName(widePath))
      return kFileNameError;
    if (onMissingDrive(widePath))
      return kNoSuchDevice;
  }

  const DWORD disposition = request.mustExist ? OPEN_EXISTING : OPEN_ALWAYS;
  HANDLE handle = openWith(wideName, GENERIC_READ | GENERIC_WRITE, disposition);
  bool readOnly = false;
  if (handle == INVALID_HANDLE_VALUE && request.readOnlyAllowed) {
    // A folder is refused read-only as well: the first reason tells.
    const DWORD reason = GetLastError();
    if (refusesWriting(reason)) {
      handle = openWith(wideName, GENERIC_READ, OPEN_EXISTING);
      readOnly = handle != INVALID_HANDLE_VALUE;
    }
    if (handle == INVALID_HANDLE_VALUE)
      SetLastError(reason);
  }
  if (handle == INVALID_HANDLE_VALUE)
    return openFailureNumber(GetLastError());
  file.handle = reinterpret_cast<FileHandle>(handle);
  file.regular = GetFileType(handle) == FILE_TYPE_DISK;
  file.readOnly = readOnly;
  BY_HANDLE_FILE_INFORMATION info;
  file.identified = GetFileInformationByHandle(handle, &info) != 0;
  file.identity = file.identified ? identityOf(info) : FileIdentity{};
  file.fresh = false;
  return 0;
}

namespace {

// A new file beside the name, "MOHR.SVG.<number>", made for this run alone.
HANDLE createFresh(const char* name, char* fresh, std::size_t capacity) {
  const std::size_t used = std::strlen(name);
  if (used + kFreshNameRoom > capacity) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return INVALID_HANDLE_VALUE;
  }
  for (unsigned attempt = 0;; ++attempt) {
    formFreshName(fresh, name, used, GetCurrentProcessId(), attempt);
    if (!widen(fresh, wideName))
      return INVALID_HANDLE_VALUE;
    const HANDLE handle = openWith(wideName, GENERIC_READ | GENERIC_WRITE, CREATE_NEW);
    if (handle != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS || attempt == 99)
      return handle;
  }
}

}  // namespace

int openReplacing(const char* name, char* fresh, std::size_t capacity, OpenedFile& file) {
  if (!widen(name, wideName))
    return kFileNameError;
  if (GetFileAttributesW(wideName) != INVALID_FILE_ATTRIBUTES) {
    // A folder, or a file that may not be written: refused as the open of the
    // file itself would be, the older file untouched. A device is the output
    // itself.
    const HANDLE probe = openWith(wideName, GENERIC_WRITE, OPEN_EXISTING);
    if (probe == INVALID_HANDLE_VALUE)
      return openFailureNumber(GetLastError());
    if (GetFileType(probe) != FILE_TYPE_DISK) {
      file = {reinterpret_cast<FileHandle>(probe), false, false, false, FileIdentity{}, false};
      return 0;
    }
    CloseHandle(probe);
  }
  const HANDLE handle = createFresh(name, fresh, capacity);
  if (handle == INVALID_HANDLE_VALUE)
    return openFailureNumber(GetLastError());
  BY_HANDLE_FILE_INFORMATION info;
  const bool identified = GetFileInformationByHandle(handle, &info) != 0;
  file = {reinterpret_cast<FileHandle>(handle),           false, true, identified,
          identified ? identityOf(info) : FileIdentity{}, true};
  return 0;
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

bool identifyStandardInput(FileIdentity& identity) {
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileInformationByHandle(GetStdHandle(STD_INPUT_HANDLE), &info) == 0)
    return false;
  identity = identityOf(info);
  return true;
}

long long readFile(FileHandle file, char* buffer, std::size_t capacity) {
  const DWORD asked = capacity > 0x40000000 ? 0x40000000 : static_cast<DWORD>(capacity);
  DWORD n = 0;
  if (!ReadFile(handleOf(file), buffer, asked, &n, nullptr))
    return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;  // a pipe's writer gone is its end
  return n;
}

// From a fixed buffer, one WriteFile for the record and its CR LF; every
// record of the run is far shorter.
long long writeRecordLine(FileHandle file, const char* bytes, std::size_t length) {
  static char record[64 * 1024];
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

bool cutFile(FileHandle file, long long end) {
  LARGE_INTEGER position;
  position.QuadPart = end;
  return SetFilePointerEx(handleOf(file), position, nullptr, FILE_BEGIN) &&
         SetEndOfFile(handleOf(file));
}

bool closeFile(FileHandle file) {
  return CloseHandle(handleOf(file)) != 0;
}

}  // namespace textio::platform
