#include <windows.h>

#include <cstring>

#include "mohr/platform.h"

// The C run-time's own split of the wide command line, by the rules that made
// `argv` (shell32's CommandLineToArgvW would load a library at every start,
// and splits quotes differently). Declared in no public header.
extern "C" int __wgetmainargs(int* argc, wchar_t*** argv, wchar_t*** environment, int wildcards,
                              int* startInfo);

namespace mohr::platform {
namespace {

// The longest command line and path the system has, in wide characters.
constexpr int kLongest = 32768;
// Each word in UTF-8 (at most three bytes for each wide character of the
// command line) with its terminator; one pointer for each word a command
// line of that length can hold, and the null after them.
char wordText[3 * kLongest + kLongest];
char* words[kLongest / 2 + 2];
wchar_t wideFolder[kLongest];
char spelled[3 * kLongest];

}  // namespace

char** commandWords(int& argc, char** argv) {
  int count = 0;
  wchar_t** wide = nullptr;
  wchar_t** environment = nullptr;
  int startInfo = 0;  // the new-handler mode, as the run-time's start-up passes it
  if (__wgetmainargs(&count, &wide, &environment, 0, &startInfo) != 0 || wide == nullptr)
    return argv;
  std::size_t used = 0;
  int kept = 0;
  for (; kept < count && kept < kLongest / 2 + 1; ++kept) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide[kept], -1, wordText + used,
                                      static_cast<int>(sizeof wordText - used), nullptr, nullptr);
    if (n <= 0)
      break;
    words[kept] = wordText + used;
    used += static_cast<std::size_t>(n);
  }
  if (kept < count)
    return argv;  // not one the system could have started
  words[kept] = nullptr;
  argc = kept;
  return words;
}

bool isSystemHelpRequest(const char* word) {
  return std::strcmp(word, "/?") == 0;
}

// Wide throughout, so that a folder outside the ANSI code page, or longer than
// MAX_PATH (also written \\?\...), is the folder named.
FolderRefusal changeFolder(const char* folder) {
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, folder, -1, wideFolder, kLongest) <= 0)
    return FolderRefusal::Missing;
  if (SetCurrentDirectoryW(wideFolder) != 0)
    return FolderRefusal::None;
  switch (GetLastError()) {
    case ERROR_DIRECTORY:
      return FolderRefusal::NotAFolder;
    case ERROR_ACCESS_DENIED:
      return FolderRefusal::NoEntry;
    default:
      return FolderRefusal::Missing;
  }
}

// No best fit: "Ωmega" is "?mega", never "Omega", which may be another folder.
const char* spellForMessage(const char* word) {
  spelled[0] = '\0';
  if (MultiByteToWideChar(CP_UTF8, 0, word, -1, wideFolder, kLongest) > 0) {
    const bool utf8 = GetACP() == CP_UTF8;  // takes neither the flag nor a default
    (void)WideCharToMultiByte(CP_ACP, utf8 ? 0 : WC_NO_BEST_FIT_CHARS, wideFolder, -1, spelled,
                              sizeof spelled, utf8 ? nullptr : "?", nullptr);
  }
  return spelled;
}

void endProcess(int status) {
  ExitProcess(static_cast<UINT>(status));
}

}  // namespace mohr::platform
