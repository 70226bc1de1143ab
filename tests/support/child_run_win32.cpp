/*
 * Runs a program in a child process through CreateProcessW and collects its output and exit
 * status. The command line, paths and environment are first converted to the wide forms the system
 * call takes. Pipe reads and writes block here, so a thread serves each stream while the calling
 * thread waits for the child with a time limit; the threads are joined before the outcome is
 * returned. Each side must hold only its own pipe ends, because a stream ends when the last handle
 * for writing to it is closed.
 */
#include <windows.h>

#include <cwchar>
#include <string>
#include <thread>
#include <vector>

#include "support/child_run.h"

namespace test_support {
namespace {

// The length -1 makes the call convert the terminating zero as well and count it: "abc" gives n =
// 4, and the string is cut to 3. A failed conversion gives an empty string.
std::wstring wide(const std::string& text) {
  std::wstring out(text.size() + 1, L'\0');
  const int n =
      MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, out.data(), static_cast<int>(out.size()));
  out.resize(n > 0 ? static_cast<std::size_t>(n - 1) : 0);
  return out;
}

// A path of the build as the host names it (/work/...) is a path on wine's
// drive Z:.
std::string windowsPath(const std::string& path) {
  // Only absolute host paths change: /work/a becomes Z:\work\a, while a relative path comes back
  // as it is.
  if (path.empty() || path[0] != '/')
    return path;
  std::string out = "Z:" + path;
  for (char& c : out)
    if (c == '/')
      c = '\\';
  return out;
}

// One word of a command line, as the C run-time's parser splits it again.
void appendQuoted(std::wstring& line, const std::wstring& word) {
  if (!line.empty())
    line += L' ';
  line += L'"';
  // Backslashes are held back until the next character is known, because the parser treats them
  // specially only in front of a quote: a\b stays as it is.
  std::size_t backslashes = 0;
  for (wchar_t c : word) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Before a quote each backslash is doubled and one more escapes the quote itself, so one
    // backslash and a quote become three backslashes and a quote.
    if (c == L'"')
      line.append(backslashes * 2 + 1, L'\\');
    else
      line.append(backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  // The closing quote follows directly, so trailing backslashes are doubled; otherwise a word
  // ending in one would escape that quote and run into the next word.
  line.append(backslashes * 2, L'\\');
  line += L'"';
}

// Reads until the last writing handle is closed, when ReadFile fails, and then closes the reading
// end, which belongs to this function from the start. `reads` may be null when nobody needs the
// count.
void drain(HANDLE from, std::string& into, int* reads) {
  std::string buffer(1 << 20, '\0');
  for (;;) {
    DWORD n = 0;
    if (!ReadFile(from, buffer.data(), static_cast<DWORD>(buffer.size()), &n, nullptr) || n == 0)
      break;
    into.append(buffer.data(), n);
    if (reads != nullptr)
      ++*reads;
  }
  CloseHandle(from);
}

// The child's environment block: the test's own (none for a bare one) with
// the plan's variables set after it.
std::wstring environmentBlock(const ChildPlan& plan) {
  std::wstring block;
  auto set = [&block](const std::wstring& entry) { block += entry + L'\0'; };
  // The search starts at 1 because Windows keeps entries such as "=C:=C:\dir", whose names begin
  // with an equals sign; that name is "=C:".
  auto nameOf = [](const std::wstring& entry) { return entry.substr(0, entry.find(L'=', 1)); };
  std::vector<std::wstring> entries;
  if (!plan.bareEnvironment) {
    wchar_t* own = GetEnvironmentStringsW();
    for (const wchar_t* p = own; *p != L'\0'; p += std::wcslen(p) + 1)
      entries.emplace_back(p);
    FreeEnvironmentStringsW(own);
  }
  for (const auto& [name, value] : plan.environment) {
    const std::wstring key = wide(name);
    // Windows ignores case in variable names, so a plan's "path" has to replace an inherited
    // "Path" and not stand beside it.
    std::erase_if(entries, [&](const std::wstring& e) {
      return _wcsicmp(nameOf(e).c_str(), key.c_str()) == 0;
    });
    entries.push_back(key + L'=' + wide(value));
  }
  for (const std::wstring& entry : entries)
    set(entry);
  // Each entry ends with a zero and one more ends the block: A=1 and B=2 give "A=1\0B=2\0\0". A
  // block without entries still needs two zeros.
  if (block.empty())
    block += L'\0';
  block += L'\0';
  return block;
}

bool inheritablePipe(HANDLE& readEnd, HANDLE& writeEnd, bool childReads) {
  SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
  if (!CreatePipe(&readEnd, &writeEnd, &inherited, 1 << 20))
    return false;
  // Both ends are created inheritable, so the parent's end is taken out again. A child that
  // inherited the writing end of its own input would never see that input end.
  SetHandleInformation(childReads ? writeEnd : readEnd, HANDLE_FLAG_INHERIT, 0);
  return true;
}

}  // namespace

// Signals, limits and descriptors beyond the standard three have no
// counterpart here; the plans that need them are the POSIX tests'. The
// writes of standard error are counted as the reads that took them.
ChildOutcome runProgram(const std::vector<std::string>& argv, const std::string& folder,
                        const ChildPlan& plan) {
  ChildOutcome outcome;
  std::wstring line;
  for (std::size_t i = 0; i < argv.size(); ++i)
    appendQuoted(line, wide(i == 0 ? windowsPath(argv[i]) : argv[i]));

  HANDLE inRead = nullptr, inWrite = nullptr, outRead = nullptr, outWrite = nullptr,
         errRead = nullptr, errWrite = nullptr;
  if (!inheritablePipe(inRead, inWrite, true) || !inheritablePipe(outRead, outWrite, false) ||
      !inheritablePipe(errRead, errWrite, false)) {
    outcome.err = "test harness: no pipes";
    return outcome;
  }
  HANDLE childOut = outWrite;
  SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
  if (plan.output == Output::NoReader) {
    // With the reading end gone the child's writes fail. The null handle tells the code below to
    // start no reader and not to close it again.
    CloseHandle(outRead);
    outRead = nullptr;
  } else if (plan.output == Output::Full) {
    childOut = CreateFileW(L"Z:\\dev\\full", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           &inherited, OPEN_EXISTING, 0, nullptr);
  }
  STARTUPINFOW start = {};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  HANDLE inputFile = INVALID_HANDLE_VALUE;
  if (plan.inputMode == Input::File)
    inputFile =
        CreateFileW(wide(windowsPath(folder) + "\\" + plan.input).c_str(), GENERIC_READ,
                    FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING, 0, nullptr);
  start.hStdInput = plan.inputMode == Input::Closed ? INVALID_HANDLE_VALUE
                    : plan.inputMode == Input::File ? inputFile
                                                    : inRead;
  start.hStdOutput = childOut;
  start.hStdError = errWrite;
  // These closings come last and so override the input and output modes chosen above. Any number
  // other than 0 and 1 stands for standard error.
  for (int fd : plan.closed) {
    HANDLE& standard = fd == 0 ? start.hStdInput : fd == 1 ? start.hStdOutput : start.hStdError;
    standard = INVALID_HANDLE_VALUE;
  }
  std::wstring environment = environmentBlock(plan);
  PROCESS_INFORMATION child = {};
  const std::wstring where = wide(windowsPath(folder));
  const BOOL started =
      CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                     environment.data(), where.c_str(), &start, &child);
  // The parent's copies of the child's ends are closed whether or not the start succeeded. If
  // outWrite or errWrite stayed open here, drain would wait forever after the child had gone.
  CloseHandle(inRead);
  if (inputFile != INVALID_HANDLE_VALUE)
    CloseHandle(inputFile);
  CloseHandle(outWrite);
  CloseHandle(errWrite);
  if (childOut != outWrite && childOut != INVALID_HANDLE_VALUE)
    CloseHandle(childOut);
  if (!started) {
    CloseHandle(inWrite);
    if (outRead != nullptr)
      CloseHandle(outRead);
    CloseHandle(errRead);
    outcome.err = "test harness: CreateProcessW failed with " + std::to_string(GetLastError());
    return outcome;
  }

  // Each stream has its own thread, so a child blocked on one full pipe cannot hold up the reading
  // of the other or the writing of its input.
  std::thread outReader;
  if (outRead != nullptr)
    outReader = std::thread(drain, outRead, std::ref(outcome.out), nullptr);
  std::thread errReader(drain, errRead, std::ref(outcome.err), &outcome.errWrites);
  std::thread inWriter([&] {
    std::size_t done = 0;
    while (done < plan.input.size()) {
      DWORD n = 0;
      if (!WriteFile(inWrite, plan.input.data() + done,
                     static_cast<DWORD>(plan.input.size() - done), &n, nullptr))
        break;  // the child may leave its input unread
      done += n;
    }
    // Closing gives the child the end of its input. With KeptOpen the handle stays open until the
    // child has ended and this thread has been joined.
    if (plan.inputMode != Input::KeptOpen)
      CloseHandle(inWrite);
  });

  if (WaitForSingleObject(child.hProcess, static_cast<DWORD>(plan.timeoutSeconds) * 1000) ==
      WAIT_TIMEOUT) {
    // The code 255 given here is not reported: exitStatus stays -1 after a timeout. The second
    // wait makes sure the process has really ended before the threads are joined.
    outcome.timedOut = true;
    TerminateProcess(child.hProcess, 255);
    WaitForSingleObject(child.hProcess, INFINITE);
  }
  // The join comes after the child's end because a write blocked on a full pipe returns only when
  // the child reads or its reading end goes away.
  inWriter.join();
  if (plan.inputMode == Input::KeptOpen)
    CloseHandle(inWrite);
  if (outReader.joinable())
    outReader.join();
  // The reader fills outcome.err and errWrites through references, so it must be finished before
  // the outcome is returned.
  errReader.join();
  DWORD status = 0;
  GetExitCodeProcess(child.hProcess, &status);
  if (!outcome.timedOut)
    outcome.exitStatus = static_cast<int>(status);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  return outcome;
}

// Under wine the test runs as the host's user: as root a read-only file still
// opens for writing, so the row is possible only for another user.
ReadOnlyRun makeReadOnly(TempFolder& folder, const std::string& name, const std::string&) {
  ReadOnlyRun run;
  const std::wstring path = wide(folder.file(name));
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
  // Setting the attribute proves nothing for every user, so an attempt to open for writing
  // decides. OPEN_EXISTING leaves the contents alone if it succeeds.
  const HANDLE probe =
      CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (probe == INVALID_HANDLE_VALUE) {
    run.possible = true;
    run.way = "read-only attribute";
    return run;
  }
  CloseHandle(probe);
  run.way = "the read-only attribute does not keep this user (root under wine) from writing";
  return run;
}

const System kSystem = System::Win32;

UnsharedHold::UnsharedHold(const std::string& path) {
  // Share mode 0 makes other attempts to open the file fail while this handle is open.
  const HANDLE handle = CreateFileW(wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  // CreateFileW reports failure with INVALID_HANDLE_VALUE, which is not null; leaving handle_ null
  // in that case is what makes held() return false.
  if (handle != INVALID_HANDLE_VALUE)
    handle_ = handle;
}

UnsharedHold::~UnsharedHold() {
  if (handle_ != nullptr)
    CloseHandle(handle_);
}

}  // namespace test_support
