#pragma once

// What the companion's entry point needs of the operating system, one
// implementation per system (platform_posix.cpp, platform_win32.cpp), chosen
// by the build.

namespace mohr::platform {

// The command line's words, the program's first, as the system holds them:
// `argv` itself on POSIX; on Windows the wide command line in UTF-8, whole
// (`argv` holds its ANSI spelling, where a name outside the code page has
// lost characters or become a look-alike). Sets `argc`; lives to the end.
char** commandWords(int& argc, char** argv);

// Whether `word` is the system's own request for the usage (Windows: /?),
// beside --help and -h.
bool isSystemHelpRequest(const char* word);

// Why a folder could not be made the current one.
enum class FolderRefusal { None, Missing, NotAFolder, NoEntry };

// Makes `folder`, a word of commandWords, the current folder.
FolderRefusal changeFolder(const char* folder);

// A word of commandWords as a message on standard error spells it, like the
// diagnostics' names (on Windows the ANSI code page, "?" for a character it
// cannot spell). The text lives until the next call.
const char* spellForMessage(const char* word);

// Ends the process at once with `status`.
[[noreturn]] void endProcess(int status);

}  // namespace mohr::platform
