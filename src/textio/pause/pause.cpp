#include "textio/pause/pause.h"

#include <cstring>

#include "textio/failures/console_events.h"
#include "textio/failures/standard_streams.h"
#include "textio/pause/platform.h"
#include "textio/units/units.h"

namespace textio {
namespace {

// The longest line the pause hands on whole. On POSIX one argument of
// "sh -c" can be no longer than 32 pages (MAX_ARG_STRLEN) with its
// terminating zero, so a longer line could not reach the command processor
// at all; cmd.exe takes far less (the seam refuses what it cannot take).
constexpr std::size_t kLineCapacity = 128 * 1024 - 1;
char line[kLineCapacity + 1];
std::size_t lineLength;

enum class Reply {
  Empty,    // first character LF or CR: go on
  Command,  // in `line`, LF included when there was one
  TooLong,  // read to its end and dropped
  End,      // end of input or a read error: go on
};

// A message that cannot be written (a pipe nobody reads) is dropped: the
// pause still waits for its reply.
// Nor is one written into a file of the run (standard output redirected to
// DATOS.DAT).
void writeAll(const char* bytes, std::size_t length) {
  if (!standardOutputIsRunFile())
    (void)writeWhole(StandardStream::Output, bytes, length);
}

// The text and its LF, in one write (the program's only text is short).
void show(const char* text) {
  const std::size_t length = std::strlen(text);
  char buffer[1024];
  if (length < sizeof buffer) {
    std::memcpy(buffer, text, length);
    buffer[length] = '\n';
    writeAll(buffer, length + 1);
  } else {
    writeAll(text, length);
    writeAll("\n", 1);
  }
}

// Reads one whole line, a byte at a time: what follows the line stays in
// standard input for the command that the line runs, and for the next pause.
Reply readReply() {
  std::size_t length = 0;
  bool tooLong = false;
  for (;;) {
    char c;
    const long long n = readStandardInput(&c, 1);
    if (n < 0)
      return Reply::End;
    if (n == 0) {
      // A last line without LF is still a line.
      if (tooLong)
        return Reply::TooLong;
      if (length == 0)
        return Reply::End;
      break;
    }
    if (length == 0 && !tooLong && (c == '\n' || c == '\r')) {
      // The rest of the line, if it is longer than its CR, is part of it.
      while (c != '\n') {
        if (readStandardInput(&c, 1) <= 0)
          break;
      }
      return Reply::Empty;
    }
    if (tooLong) {
      if (c == '\n')
        return Reply::TooLong;
      continue;
    }
    if (length == kLineCapacity) {
      tooLong = true;
      if (c == '\n')
        return Reply::TooLong;
      continue;
    }
    line[length++] = c;
    if (c == '\n')
      break;
  }
  line[length] = '\0';
  lineLength = length;
  return Reply::Command;
}

}  // namespace

void pauseWithMessage(const char* text) {
  // Standard input that is a file of the run (redirected from DATOS.DAT or
  // RESULTS.DAT, or the pipe one of them is) holds no replies: its lines must
  // never run as commands. It counts as ended.
  const bool inputIsTheFile = standardInputIsRunFile();
  for (;;) {
    show(text);
    if (inputIsTheFile)
      return;
    switch (readReply()) {
      case Reply::Empty:
      case Reply::End:
        return;
      case Reply::Command:
        leaveInterruptsToCommand(true);
        pause_platform::runCommand(line, lineLength);
        leaveInterruptsToCommand(false);
        break;
      case Reply::TooLong:
        break;
    }
  }
}

}  // namespace textio
