// The two programs where scripts, job runners and broken pipelines start
// them: with standard descriptors closed or aimed at the input, output into a
// pipe nobody reads, a file-size or stack limit, outputs that are links to the
// input, FIFOs or devices, a signal at the worst moment, no memory for the
// stack trace. In each, DATOS.DAT stays as it was, RESULTS.DAT holds whole
// records only, MOHR.SVG is the old picture or the whole new one, no line of
// the input runs as a command, and the exit status and the diagnostic tell
// what happened.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/child_run.h"

namespace {

using test_support::allRecordsEndInCrLf;
using test_support::ChildOutcome;
using test_support::ChildPlan;
using test_support::Input;
using test_support::kHeader;
using test_support::Limit;
using test_support::Output;
using test_support::readFile;
using test_support::runProgram;
using test_support::splitLines;
using test_support::splitRecords;
using test_support::targetCommand;
using test_support::TempFolder;

const std::string kMessage = "too many iterations in jacobi\n";

// Shell lines that must never run; the reader's first read takes 64 KiB, so
// they stand beyond it, after a remark line that crosses that boundary.
const std::string kCommandTail = std::string(70000, '#') + "\ntouch RAN\n\n";

std::string exampleInput() {
  return readFile(EXAMPLES_DIR "/stress-to-strain/DATOS.DAT");
}

// Ends after the tensor: failure 24 at the first vector.
std::string failingInput() {
  const std::string whole = exampleInput();
  std::size_t end = 0;
  for (int line = 0; line < 12; ++line)
    end = whole.find('\n', end) + 1;
  return whole.substr(0, end);
}

// The solver cannot converge on these entries and pauses.
const std::string kPausing =
    "r\nr\nr\nr\nr\n1\nr\nMPa\nr\n1 3E38 3E38\n3E38 1 3E38\n3E38 3E38 1\nr\n1 0 0\nr\n0 0 1\n" +
    kCommandTail;

enum class Program {
  Plain,
  InterruptedAfterFirstRecord,  // RUN_SEAM_SIGNAL right after the first record's write
  FailingClose,
  NoTraceMemory,  // the stack trace's library gets no memory for its state
  Mohr,
  MohrInterruptedAfterFirstRecord,
  MohrInterruptedAtTheNewPicture,  // RUN_SEAM_SIGNAL right after the new picture's file is made
  MohrNoTraceMemory,
};

// "" where the build has no such program (no trace library to starve).
const char* programPath(Program p) {
  switch (p) {
    case Program::InterruptedAfterFirstRecord:
      return SEAM_INTERRUPT_EXE;
    case Program::FailingClose:
      return SEAM_FAILING_CLOSE_EXE;
    case Program::NoTraceMemory:
      return SEAM_NO_TRACE_MEMORY_EXE;
    case Program::Mohr:
      return MOHR_EXE;
    case Program::MohrInterruptedAfterFirstRecord:
      return MOHR_SEAM_INTERRUPT_EXE;
    case Program::MohrInterruptedAtTheNewPicture:
      return MOHR_SEAM_INTERRUPT_CREATE_EXE;
    case Program::MohrNoTraceMemory:
      return MOHR_SEAM_NO_TRACE_MEMORY_EXE;
    case Program::Plain:
      break;
  }
  return TENSORSTATE_EXE;
}

bool isCompanion(Program p) {
  return p == Program::Mohr || p == Program::MohrInterruptedAfterFirstRecord ||
         p == Program::MohrInterruptedAtTheNewPicture || p == Program::MohrNoTraceMemory;
}

enum class ReportIs {
  Reference,     // exactly what the run gives in plain surroundings
  Absent,        // never created
  WholePrefix,   // a first part of the reference, in whole records
  LimitPrefix,   // the reference's records that fit in `limit` bytes, no more
  OldOrNewOnly,  // the old report untouched, or new records and nothing of the old
  ReaderGotAll,  // a FIFO: its reader got the whole reference
  Device,        // a device: nothing to read back
  AsSetUp,       // what the set-up left there (absent, an old report, a link to the input)
};

// MOHR.SVG, for the companion's rows.
enum class PictureIs {
  Reference,  // the companion's picture of the same input in plain surroundings
  AsSetUp,    // what the set-up left there: absent, the old picture whole, a link's target
  Device,     // a FIFO or a device: nothing to read back
};

// Standard output of a companion row that must be its whole value table.
const std::string kTable = "\x01the value table";

// What a row's set-up may arrange besides the plan: a file in place of the
// folder's DATOS.DAT or RESULTS.DAT, and a helper at the other end of a FIFO.
struct Scene {
  TempFolder& folder;
  ChildPlan& plan;
  std::string reference;  // RESULTS.DAT of the same input in plain surroundings
  std::thread helper;
  std::function<void()> release;  // unblocks a helper still waiting at its open
  int reportReader = -1;          // the reading end of a RESULTS.DAT FIFO
  rlim_t limit = 0;               // the file-size limit set, for LimitPrefix
  std::vector<std::string> user;  // words that start the run as another user
  std::function<void()> undo;     // takes back what the folder's removal cannot
  std::string skip;               // why this machine cannot set the row up
};

using SetUp = std::function<void(Scene&)>;

struct Row {
  std::string name;
  std::string input;
  SetUp setUp;
  int status;
  std::string errLine;  // "@" stands for the folder; "" for an empty standard error
  bool errSeen;         // false where standard error is closed
  ReportIs report;
  std::string out = "";
  Program program = Program::Plain;
  std::vector<std::pair<std::string, std::string>> files = {};  // left by commands run at the pause
  int signal = 0;  // the signal that must end the run, if one must
  PictureIs picture = PictureIs::AsSetUp;
  std::vector<std::string> wrapper = {};    // words before the program's command
  std::vector<std::string> arguments = {};  // words after it
  // MOHR.SVG after the run, where it is a regular file: its mode bits (0: not
  // checked) and its number of links (0: not checked); another name that
  // must hold the same bytes.
  unsigned pictureMode = 0;
  unsigned pictureLinks = 0;
  std::string pictureTwin = "";
};

std::string diagnostic(int number, const std::string& message, int unit, const char* file) {
  return "textio: severe (" + std::to_string(number) + "): " + message + ", unit " +
         std::to_string(unit) + ", file @/" + file;
}

const std::string kEnd24 = diagnostic(24, "end-of-file during read", 1, "DATOS.DAT");
const std::string kWrite38 = diagnostic(38, "error during write", 2, "RESULTS.DAT");
const std::string kPictureWrite38 = diagnostic(38, "error during write", 3, "MOHR.SVG");
const std::string kTableWrite38 =
    "textio: severe (38): error during write, unit 4, file /dev/stdout";

SetUp closing(std::vector<int> fds) {
  return [fds](Scene& s) { s.plan.closed = fds; };
}

SetUp withOutput(Output output) {
  return [output](Scene& s) { s.plan.output = output; };
}

// A file-size limit `extra` bytes past the end of the reference's first
// `records` records.
SetUp fileSizeLimit(std::size_t records, rlim_t extra) {
  return [records, extra](Scene& s) {
    const auto all = splitRecords(s.reference);
    ASSERT_GT(all.size(), records);
    rlim_t size = 0;
    for (std::size_t i = 0; i < records; ++i)
      size += all[i].size() + 2;
    s.limit = size + extra;
    s.plan.limits.push_back({RLIMIT_FSIZE, s.limit});
  };
}

SetUp smallStack(SetUp more = nullptr) {
  return [more](Scene& s) {
    s.plan.limits.push_back({RLIMIT_STACK, 64 * 1024});
    s.plan.bareEnvironment = true;
    if (more)
      more(s);
  };
}

SetUp linkedTo(const char* name, const char* target) {
  return [name, target](Scene& s) {
    unlink(s.folder.file(name).c_str());
    ASSERT_EQ(symlink(target, s.folder.file(name).c_str()), 0);
  };
}

SetUp inputIsAFolder() {
  return [](Scene& s) {
    unlink(s.folder.file("DATOS.DAT").c_str());
    ASSERT_EQ(mkdir(s.folder.file("DATOS.DAT").c_str(), 0755), 0);
  };
}

SetUp inputIsASocket() {
  return [](Scene& s) {
    unlink(s.folder.file("DATOS.DAT").c_str());
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const std::string path = s.folder.file("DATOS.DAT");
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.c_str(), path.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(fd);
  };
}

SetUp oldLongerReport() {
  return [](Scene& s) {
    std::string old;
    for (int i = 0; i < 400; ++i)
      old += "OLD REPORT LINE " + std::to_string(i) + "\r\n";
    s.folder.write("RESULTS.DAT", old);
  };
}

// DATOS.DAT a FIFO whose writer gives `bytes` and stops.
SetUp inputFromFifo(std::string bytes) {
  return [bytes](Scene& s) {
    const std::string path = s.folder.file("DATOS.DAT");
    unlink(path.c_str());
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    s.plan.timeoutSeconds = 10;  // a run that holds its own writer never ends
    s.helper = std::thread([path, bytes] {
      const int fd = open(path.c_str(), O_WRONLY);
      if (fd < 0)
        return;
      std::size_t done = 0;
      while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
          break;
        done += static_cast<std::size_t>(n);
      }
      close(fd);
    });
    s.release = [path] {
      const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
      if (fd >= 0)
        close(fd);
    };
  };
}

// RESULTS.DAT a FIFO whose reader is open from the start; the report fits in
// the pipe, so it is read once the run is over.
SetUp reportIntoFifo() {
  return [](Scene& s) {
    const std::string path = s.folder.file("RESULTS.DAT");
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    s.reportReader = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(s.reportReader, 0);
  };
}

SetUp hardLinkedTo(const char* name, const char* target) {
  return [name, target](Scene& s) {
    unlink(s.folder.file(name).c_str());
    ASSERT_EQ(link(s.folder.file(target).c_str(), s.folder.file(name).c_str()), 0);
  };
}

SetUp oldReportLinkedFromPicture(SetUp linking) {
  return [linking](Scene& s) {
    s.folder.write("RESULTS.DAT", "OLD REPORT\r\n");
    linking(s);
  };
}

SetUp oldLongerPicture() {
  return [](Scene& s) {
    std::string old;
    for (int i = 0; i < 400; ++i)
      old += "<!-- OLD PICTURE LINE " + std::to_string(i) + " -->\n";
    s.folder.write("MOHR.SVG", old);
  };
}

// A file-size limit of `bytes`, with an older picture in place.
SetUp pictureSizeLimit(rlim_t bytes) {
  return [bytes](Scene& s) {
    s.folder.write("MOHR.SVG", "<svg><!-- an older picture --></svg>\n");
    s.plan.limits.push_back({RLIMIT_FSIZE, bytes});
  };
}

// `name` a FIFO that nobody opens for reading.
SetUp outputFifoWithoutReader(const char* name) {
  return [name](Scene& s) {
    ASSERT_EQ(mkfifo(s.folder.file(name).c_str(), 0644), 0);
    s.plan.timeoutSeconds = 10;  // a run that reads its own output waits for ever
  };
}

// `name` a FIFO of one page whose reader takes up to 100 bytes (at least the
// first write) and leaves while the run still has more to write.
SetUp outputFifoReaderLeaves(const char* name) {
  return [name](Scene& s) {
    const std::string path = s.folder.file(name);
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    const int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    ASSERT_GT(fcntl(reader, F_SETPIPE_SZ, 4096), 0);
    fcntl(reader, F_SETFL, 0);
    s.plan.timeoutSeconds = 10;
    s.helper = std::thread([reader] {
      // Waits for the run's first bytes: until a writer has come, a read
      // would see the end at once.
      pollfd ready = {reader, POLLIN, 0};
      poll(&ready, 1, 10000);
      char bytes[100];
      std::size_t got = 0;
      const ssize_t first = read(reader, bytes, sizeof bytes);
      if (first > 0)
        got = static_cast<std::size_t>(first);
      while (got < sizeof bytes && got > 0) {
        pollfd more = {reader, POLLIN, 0};
        if (poll(&more, 1, 0) <= 0)
          break;  // nothing more yet: the run waits for the reader to go
        const ssize_t n = read(reader, bytes + got, sizeof bytes - got);
        if (n <= 0)
          break;
        got += static_cast<std::size_t>(n);
      }
      close(reader);
    });
    s.release = [path] {
      const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0)
        close(fd);
    };
  };
}

SetUp standardInputFrom(const char* name) {
  return [name](Scene& s) {
    s.plan.inputMode = Input::File;
    s.plan.input = name;
  };
}

// DATOS.DAT is /dev/stdin, a pipe that gives `bytes`.
SetUp inputIsStandardInputsPipe(std::string bytes) {
  return [bytes](Scene& s) {
    unlink(s.folder.file("DATOS.DAT").c_str());
    ASSERT_EQ(symlink("/dev/stdin", s.folder.file("DATOS.DAT").c_str()), 0);
    s.plan.inputMode = Input::Text;
    s.plan.input = bytes;
  };
}

SetUp signalAfterFirstRecord(int signal, const char* file, SetUp more) {
  return [signal, file, more](Scene& s) {
    s.plan.environment = {{"RUN_SEAM_SIGNAL", std::to_string(signal)}, {"RUN_SEAM_FILE", file}};
    more(s);
  };
}

std::string drain(int fd) {
  std::string bytes;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0)
    bytes.append(buffer, static_cast<std::size_t>(n));
  close(fd);
  return bytes;
}

// A command at the pause starts with SIGPIPE and SIGXFSZ at their default
// actions, as from a shell: each kills a shell that sends it to itself.
const std::string kSignalCheck =
    "(sh -c 'kill -PIPE $$; exit 0'; echo $? > PIPE; sh -c 'kill -XFSZ $$; exit 0'; echo $? > XFSZ)"
    " 2>/dev/null\n"
    "\n";

SetUp pauseReplies(std::string replies) {
  return [replies](Scene& s) {
    s.plan.inputMode = Input::Text;
    s.plan.input = replies;
  };
}

SetUp ctrlCAtThePause() {
  return [](Scene& s) {
    s.plan.inputMode = Input::KeptOpen;
    s.plan.trigger = kMessage;
    s.plan.signals = {SIGINT};
  };
}

// The run as user 65534, in a folder that user may enter: where the tests
// run as root and that user reaches the program.
void asAnotherUser(Scene& s, const char* program, mode_t folderMode) {
  if (geteuid() != 0) {
    s.skip = "needs root, to run the program as another user";
    return;
  }
  const std::vector<std::string> setpriv = {"setpriv", "--reuid=65534", "--regid=65534",
                                            "--clear-groups", "--"};
  std::vector<std::string> probe = setpriv;
  probe.insert(probe.end(), {"/bin/sh", "-c", "test -x \"$0\"", program});
  if (runProgram(probe, "/").exitStatus != 0) {
    s.skip = std::string("user 65534 cannot reach ") + program + " (or no setpriv)";
    return;
  }
  ASSERT_EQ(chmod(s.folder.path().c_str(), folderMode), 0);
  s.user = setpriv;
}

const std::string kOldPicture = "<svg><!-- an older picture --></svg>\n";

// MOHR.SVG an older picture of root's, mode 0666, in a folder of root's
// (`folderMode`) that the run's user 65534 enters.
SetUp othersPictureIn(mode_t folderMode) {
  return [folderMode](Scene& s) {
    asAnotherUser(s, MOHR_EXE, folderMode);
    s.folder.write("MOHR.SVG", kOldPicture);
    ASSERT_EQ(chmod(s.folder.file("MOHR.SVG").c_str(), 0666), 0);
  };
}

SetUp appendOnlyFolder() {
  return [](Scene& s) {
    s.folder.write("MOHR.SVG", kOldPicture);
    const std::string folder = s.folder.path();
    if (system(("chattr +a '" + folder + "' 2>/dev/null").c_str()) != 0) {
      s.skip = "the file system has no append-only attribute (chattr +a)";
      return;
    }
    s.undo = [folder] { (void)!system(("chattr -a '" + folder + "'").c_str()); };
  };
}

// MOHR.SVG a mount of the single file bound.svg.
SetUp pictureIsABindMount() {
  return [](Scene& s) {
    s.folder.write("bound.svg", kOldPicture);
    s.folder.write("MOHR.SVG", "");
    const std::string target = s.folder.file("MOHR.SVG");
    const std::string command =
        "mount --bind '" + s.folder.file("bound.svg") + "' '" + target + "' 2>/dev/null";
    if (system(command.c_str()) != 0) {
      s.skip = "cannot bind-mount a file here (needs root in a mount namespace that allows it)";
      return;
    }
    s.undo = [target] { (void)!system(("umount '" + target + "'").c_str()); };
  };
}

// MOHR.SVG with mode `mode` and, if `twin` is given, a second hard link.
SetUp pictureWithMode(mode_t mode, const char* twin) {
  return [mode, twin](Scene& s) {
    s.folder.write("MOHR.SVG", kOldPicture);
    ASSERT_EQ(chmod(s.folder.file("MOHR.SVG").c_str(), mode), 0);
    if (twin != nullptr) {
      ASSERT_EQ(link(s.folder.file("MOHR.SVG").c_str(), s.folder.file(twin).c_str()), 0);
    }
  };
}

// `name` a FIFO of one page that a reader holds open but never reads, full
// before the run starts: the run's first write there waits.
SetUp fullFifo(const char* name) {
  return [name](Scene& s) {
    const std::string path = s.folder.file(name);
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    const int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    ASSERT_GT(fcntl(reader, F_SETPIPE_SZ, 4096), 0);
    const int writer = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    const std::string page(4096, 'x');
    while (write(writer, page.data(), page.size()) > 0) {
    }
    close(writer);
    s.plan.timeoutSeconds = 10;
    s.undo = [reader] { close(reader); };
  };
}

// A pausing input whose units label is a shell line: it lands in the
// report, where a pause that read the report would run it.
const std::string kPausingWithShellLabel =
    "r\nr\nr\nr\nr\n1\nr\n';>RAN;'\nr\n1 3E38 3E38\n3E38 1 3E38\n3E38 3E38 1\nr\n1 0 0\nr\n0 "
    "0 "
    "1\n";

// RESULTS.DAT an older report of the same input, which is standard input too.
SetUp standardInputIsTheOlderReport() {
  return [](Scene& s) {
    s.folder.write("RESULTS.DAT", s.reference);
    s.plan.inputMode = Input::File;
    s.plan.input = "RESULTS.DAT";
  };
}

// The program started by a shell with `redirection` (say "1<>DATOS.DAT").
std::vector<std::string> redirected(const std::string& redirection) {
  return {"/bin/sh", "-c", "exec \"$0\" \"$@\" " + redirection};
}

// A current folder of more than 4,096 characters below the folder, made in
// steps (no single path that long reaches the system).
const std::string kDeepStep(200, 'd');
constexpr int kDeepSteps = 25;

std::string deepPath() {
  std::string path;
  for (int i = 0; i < kDeepSteps; ++i)
    path += (i == 0 ? "" : "/") + kDeepStep;
  return path;
}

// Made and removed a step at a time, from descriptors: no path that long
// reaches the system, and the folder's removal never meets one.
SetUp deepCurrentFolder() {
  return [](Scene& s) {
    int fd = open(s.folder.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    for (int i = 0; i < kDeepSteps; ++i) {
      ASSERT_EQ(mkdirat(fd, kDeepStep.c_str(), 0755), 0);
      const int next = openat(fd, kDeepStep.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      close(fd);
      ASSERT_GE(next, 0);
      fd = next;
    }
    close(fd);
    s.user = {"perl", "-e",
              "for (1.." + std::to_string(kDeepSteps) + ") { chdir '" + kDeepStep +
                  "' or die } exec @ARGV or die"};
    const std::string folder = s.folder.path();
    s.undo = [folder] {
      std::vector<int> fds = {open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
      for (int i = 0; i < kDeepSteps && fds.back() >= 0; ++i)
        fds.push_back(openat(fds.back(), kDeepStep.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
      close(fds.back());
      fds.pop_back();
      while (!fds.empty()) {
        if (fds.back() >= 0) {
          unlinkat(fds.back(), "DATOS.DAT", 0);
          unlinkat(fds.back(), kDeepStep.c_str(), AT_REMOVEDIR);
          close(fds.back());
        }
        fds.pop_back();
      }
    };
  };
}

const std::string kLong = exampleInput() + kCommandTail;
const std::string kFailing = failingInput();

std::vector<Row> rows() {
  const std::string kControlC = "textio: error (200): program aborting due to control-C event";
  std::vector<Row> table =
      {
          // Closed standard descriptors: no unit may take their numbers.
          {.name = "StdinClosedFailing",
           .input = kFailing,
           .setUp = closing({0}),
           .status = 24,
           .errLine = kEnd24,
           .errSeen = true,
           .report = ReportIs::Reference},
          {.name = "StdinClosedPausing",
           .input = kPausing,
           .setUp = closing({0}),
           .status = 0,
           .errLine = "",
           .errSeen = true,
           .report = ReportIs::Reference,
           .out = kMessage},
          {.name = "StdinClosedLong",
           .input = kLong,
           .setUp = closing({0}),
           .status = 0,
           .errLine = "",
           .errSeen = true,
           .report = ReportIs::Reference},
          {.name = "StdoutClosedFailing",
           .input = kFailing,
           .setUp = closing({1}),
           .status = 24,
           .errLine = kEnd24,
           .errSeen = true,
           .report = ReportIs::Reference},
          {.name = "StdoutClosedPausing",
           .input = kPausing,
           .setUp = closing({1}),
           .status = 0,
           .errLine = "",
           .errSeen = true,
           .report = ReportIs::Reference},
          {.name = "StdoutClosedLong",
           .input = kLong,
           .setUp = closing({1}),
           .status = 0,
           .errLine = "",
           .errSeen = true,
           .report = ReportIs::Reference},
          {.name = "StderrClosedFailing",
           .input = kFailing,
           .setUp = closing({2}),
           .status = 24,
           .errLine = "",
           .errSeen = false,
           .report = ReportIs::Reference},
          {.name = "StderrClosedPausing",
           .input = kPausing,
           .setUp = closing({2}),
           .status = 0,
           .errLine = "",
           .errSeen = false,
           .report = ReportIs::Reference,
           .out = kMessage},
          {.name = "StderrClosedLong",
           .input = kLong,
           .setUp = closing({2}),
           .status = 0,
           .errLine = "",
           .errSeen = false,
           .report = ReportIs::Reference},
          {.name = "AllClosedPausing",
           .input = kPausing,
           .setUp = closing({0, 1, 2}),
           .status = 0,
           .errLine = "",
           .errSeen = false,
           .report = ReportIs::Reference},
          {.name = "AllClosedFailing",
           .input = kFailing,
           .setUp = closing({0, 1, 2}),
           .status = 24,
           .errLine = "",
           .errSeen = false,
           .report = ReportIs::Reference},
          // Signals that would kill without a word.
          {.name = "PauseIntoPipeWithoutReader",
           .input = kPausing,
           .setUp = withOutput(Output::NoReader),
           .status = 0,
           .errLine = "",
           .errSeen = true,
           .report = ReportIs::Reference},
          {.name = "PauseIntoFullDisk",
           .input = kPausing,
           .setUp = withOutput(Output::Full),
           .status = 0,
           .errLine = "",
           .errSeen = true,
           .report = ReportIs::Reference},
          {.name = "CommandAtPauseGetsDefaultSignals",
           .input = kPausing,
           .setUp = pauseReplies(kSignalCheck),
           .status = 0,
           .errLine = "",
           .errSeen = true,
           .report = ReportIs::Reference,
           .out = kMessage + kMessage,
           .program = Program::Plain,
           .files = {{"PIPE", "141\n"}, {"XFSZ", "153\n"}}},
          {.name = "FileSizeLimitInsideARecord",
           .input = kLong,
           .setUp = fileSizeLimit(6, 20),
           .status = 38,
           .errLine = kWrite38,
           .errSeen = true,
           .report = ReportIs::LimitPrefix},
          {.name = "FileSizeLimitAtARecordEnd",
           .input = kLong,
           .setUp = fileSizeLimit(6, 0),
           .status = 38,
           .errLine = kWrite38,
           .errSeen = true,
           .report = ReportIs::LimitPrefix},
          {.name = "FileSizeLimitInsideTheFirstRecord",
           .input = kLong,
           .setUp = fileSizeLimit(0, 10),
           .status = 38,
           .errLine = kWrite38,
           .errSeen = true,
           .report = ReportIs::LimitPrefix},
          // The first record and the cut of an older report are one step.
          {.name = "CtrlCRightAfterTheFirstRecord",
           .input = kLong,
           .setUp = oldLongerReport(),
           .status = 200,
           .errLine = kControlC,
           .errSeen = true,
           .report = ReportIs::OldOrNewOnly,
           .out = "",
           .program = Program::InterruptedAfterFirstRecord},
          // Files that are not regular files.
          {.name = "InputFifoWriterStopsEarly",
           .input = kFailing,
           .setUp = inputFromFifo(kFailing),
           .status = 24,
           .errLine = kEnd24,
           .errSeen = true,
           .report = ReportIs::Reference},
          {.name = "InputFifoWholeInput",
           .input = kLong,
           .setUp = inputFromFifo(kLong),
           .status = 0,
           .errLine = "",
           .errSeen = true,
           .report = ReportIs::Reference},
          {.name = "InputIsDevNull",
           .input = "",
           .setUp = linkedTo("DATOS.DAT", "/dev/null"),
           .status = 24,
           .errLine = kEnd24,
           .errSeen = true,
           .report = ReportIs::Reference},
          {.name = "ReportIsDevNull",
           .input = kLong,
           .setUp = linkedTo("RESULTS.DAT", "/dev/null"),
           .status = 0,
           .errLine = "",
           .errSeen = true,
           .report = ReportIs::Device},
          {.name = "ReportIsFifo",
           .input = kLong,
           .setUp = reportIntoFifo(),
           .status = 0,
           .errLine = "",
           .errSeen = true,
           .report = ReportIs::ReaderGotAll},
          {.name = "ReportIsDevFull",
           .input = kLong,
           .setUp = linkedTo("RESULTS.DAT", "/dev/full"),
           .status = 38,
           .errLine = kWrite38,
           .errSeen = true,
           .report = ReportIs::Device},
          // The end of the run.
          {.name = "CloseOfTheReportFails",
           .input = kLong,
           .setUp = nullptr,
           .status = 38,
           .errLine = kWrite38,
           .errSeen = true,
           .report = ReportIs::Reference,
           .out = "",
           .program = Program::FailingClose},
          // A 64 KiB stack: every way a run ends still prints its diagnostic.
          {.name = "SmallStackGoodRun",
           .input = kLong,
           .setUp = smallStack(),
           .status = 0,
           .errLine = "",
           .errSeen = true,
           .report = ReportIs::Reference},
          {.name = "SmallStack9",
           .input = kLong,
           .setUp = smallStack(inputIsAFolder()),
           .status = 9,
           .errLine = diagnostic(9, "permission to access file denied", 1, "DATOS.DAT"),
           .errSeen = true,
           .report = ReportIs::Absent},
          {.name = "SmallStack24",
           .input = kFailing,
           .setUp = smallStack(),
           .status = 24,
           .errLine = kEnd24,
           .errSeen = true,
           .report = ReportIs::Reference},
          {.name = "SmallStack29",
           .input = kLong,
           .setUp = smallStack([](Scene& s) { unlink(s.folder.file("DATOS.DAT").c_str()); }),
           .status = 29,
           .errLine = diagnostic(29, "file not found", 1, "DATOS.DAT"),
           .errSeen = true,
           .report = ReportIs::Absent},
          {.name = "SmallStack30",
           .input = kLong,
           // Room for DATOS.DAT beside the standard three, none for RESULTS.DAT.
           .setUp = smallStack([](Scene& s) {
             s.plan.onlyStandardDescriptors = true;
             s.plan.limits.push_back({RLIMIT_NOFILE, 4});
           }),
           .status = 30,
           .errLine = diagnostic(30, "open failure", 2, "RESULTS.DAT"),
           .errSeen = true,
           .report = ReportIs::Absent},
          {.name = "SmallStack38",
           .input = kLong,
           .setUp = smallStack(fileSizeLimit(6, 20)),
           .status = 38,
           .errLine = kWrite38,
           .errSeen = true,
           .report = ReportIs::LimitPrefix},
          {.name = "SmallStack39",
           .input = kLong,
           .setUp = smallStack(linkedTo("DATOS.DAT", "/proc/self/mem")),
           .status = 39,
           .errLine = "textio: severe (39): error during read, unit 1, file @/DATOS.DAT",
           .errSeen = true,
           .report = ReportIs::WholePrefix},
          {.name = "SmallStack42",
           .input = kLong,
           .setUp = smallStack(inputIsASocket()),
           .status = 42,
           .errLine = diagnostic(42, "no such device", 1, "DATOS.DAT"),
           .errSeen = true,
           .report = ReportIs::Absent},
          {.name = "SmallStack43",
           .input = kLong,
           .setUp = smallStack(linkedTo("DATOS.DAT", "DATOS.DAT")),
           .status = 43,
           .errLine = diagnostic(43, "file name specification error", 1, "DATOS.DAT"),
           .errSeen = true,
           .report = ReportIs::Absent},
          {.name = "SmallStack59",
           .input = "r\nr\nr\nr\nr\n1\nr\nMPa\nr\n1 2 x\n",
           .setUp = smallStack(),
           .status = 59,
           .errLine = diagnostic(59, "list-directed I/O syntax error", 1, "DATOS.DAT"),
           .errSeen = true,
           .report = ReportIs::Reference},
          {.name = "SmallStack64",
           .input = "r\nr\nr\nr\nr\n'a'\n",
           .setUp = smallStack(),
           .status = 64,
           .errLine = diagnostic(64, "input conversion error", 1, "DATOS.DAT"),
           .errSeen = true,
           .report = ReportIs::Reference},
          {.name = "SmallStackCtrlCAtThePause",
           .input = kPausing,
           .setUp = smallStack(ctrlCAtThePause()),
           .status = 200,
           .errLine = kControlC,
           .errSeen = true,
           .report = ReportIs::WholePrefix,
           .out = kMessage},
          // An output that is the input is refused before anything is written or cut.
          {.name = "ReportIsALinkToTheInput",
           .input = kLong,
           .setUp = linkedTo("RESULTS.DAT", "DATOS.DAT"),
           .status = 30,
           .errLine = diagnostic(30, "open failure", 2, "RESULTS.DAT"),
           .errSeen = true,
           .report = ReportIs::AsSetUp},
          {.name = "ReportIsAHardLinkToTheInput",
           .input = kLong,
           .setUp = hardLinkedTo("RESULTS.DAT", "DATOS.DAT"),
           .status = 30,
           .errLine = diagnostic(30, "open failure", 2, "RESULTS.DAT"),
           .errSeen = true,
           .report = ReportIs::AsSetUp},
          {.name = "MohrPictureIsALinkToTheInput",
           .input = kLong,
           .setUp = linkedTo("MOHR.SVG", "DATOS.DAT"),
           .status = 30,
           .errLine = diagnostic(30, "open failure", 3, "MOHR.SVG"),
           .errSeen = true,
           .report = ReportIs::AsSetUp,
           .out = "",
           .program = Program::Mohr},
          {.name = "MohrPictureIsAHardLinkToTheInput",
           .input = kLong,
           .setUp = hardLinkedTo("MOHR.SVG", "DATOS.DAT"),
           .status = 30,
           .errLine = diagnostic(30, "open failure", 3, "MOHR.SVG"),
           .errSeen = true,
           .report = ReportIs::AsSetUp,
           .out = "",
           .program = Program::Mohr},
          {.name = "MohrPictureIsALinkToTheReport",
           .input = kLong,
           .setUp = oldReportLinkedFromPicture(linkedTo("MOHR.SVG", "RESULTS.DAT")),
           .status = 30,
           .errLine = diagnostic(30, "open failure", 3, "MOHR.SVG"),
           .errSeen = true,
           .report = ReportIs::AsSetUp,
           .out = "",
           .program = Program::Mohr},
          {.name = "MohrPictureIsAHardLinkToTheReport",
           .input = kLong,
           .setUp = oldReportLinkedFromPicture(hardLinkedTo("MOHR.SVG", "RESULTS.DAT")),
           .status = 30,
           .errLine = diagnostic(30, "open failure", 3, "MOHR.SVG"),
           .errSeen = true,
           .report = ReportIs::AsSetUp,
           .out = "",
           .program = Program::Mohr},
          // Standard input that is the input is never read as pause replies.
          {.name = "StdinIsTheInputPausing",
           .input = kPausing,
           .setUp = standardInputFrom("DATOS.DAT"),
           .status = 0,
           .errLine = "",
           .errSeen = true,
           .report = ReportIs::Reference,
           .out = kMessage},
          {.name = "InputIsStandardInputsPipePausing",
           .input = kPausing,
           .setUp = inputIsStandardInputsPipe(kPausing),
           .status = 0,
           .errLine = "",
           .errSeen = true,
           .report = ReportIs::Reference,
           .out = kMessage},
          {.name = "MohrStdinIsTheInput",
           .input = kPausing,
           .setUp = standardInputFrom("DATOS.DAT"),
           .status = 0,
           .errLine = "",
           .errSeen = true,
           .report = ReportIs::AsSetUp,
           .out = kTable,
           .program = Program::Mohr,
           .files = {},
           .signal = 0,
           .picture = PictureIs::Reference},
          {.name = "MohrInputIsStandardInputsPipe",
           .input = kPausing,
           .setUp = inputIsStandardInputsPipe(kPausing),
           .status = 0,
           .errLine = "",
           .errSeen = true,
           .report = ReportIs::AsSetUp,
           .out = kTable,
           .program = Program::Mohr,
           .files = {},
           .signal = 0,
           .picture = PictureIs::Reference},
          // Every signal that would end the run is held between the first record's
          // write and the cut of the older file.
          {.name = "MohrCtrlCRightAfterTheFirstRecord",
           .input = kLong,
           .setUp = signalAfterFirstRecord(SIGINT, "MOHR.SVG", oldLongerPicture()),
           .status = 200,
           .errLine = kControlC,
           .errSeen = true,
           .report = ReportIs::AsSetUp,
           .out = "",
           .program = Program::MohrInterruptedAfterFirstRecord},
          // The outputs that are FIFOs: never their own reader.
          {.name = "ReportFifoWithoutReader",
           .input = kLong,
           .setUp = outputFifoWithoutReader("RESULTS.DAT"),
           .status = 42,
           .errLine = diagnostic(42, "no such device", 2, "RESULTS.DAT"),
           .errSeen = true,
           .report = ReportIs::Device},
          // The report fits in the pipe: the run waits after its first record
          // until the reader has gone.
          {.name = "ReportFifoReaderLeaves",
           .input = kLong,
           .setUp = signalAfterFirstRecord(0, "RESULTS.DAT", outputFifoReaderLeaves("RESULTS.DAT")),
           .status = 38,
           .errLine = kWrite38,
           .errSeen = true,
           .report = ReportIs::Device,
           .out = "",
           .program = Program::InterruptedAfterFirstRecord},
          {.name = "MohrPictureFifoWithoutReader",
           .input = kLong,
           .setUp = outputFifoWithoutReader("MOHR.SVG"),
           .status = 42,
           .errLine = diagnostic(42, "no such device", 3, "MOHR.SVG"),
           .errSeen = true,
           .report = ReportIs::AsSetUp,
           .out = "",
           .program = Program::Mohr,
           .files = {},
           .signal = 0,
           .picture = PictureIs::Device},
          {.name = "MohrPictureFifoReaderLeaves",
           .input = kLong,
           .setUp = outputFifoReaderLeaves("MOHR.SVG"),
           .status = 38,
           .errLine = kPictureWrite38,
           .errSeen = true,
           .report = ReportIs::AsSetUp,
           .out = "",
           .program = Program::Mohr,
           .files = {},
           .signal = 0,
           .picture = PictureIs::Device},
          // The companion's table and picture.
          {.name = "MohrTableIntoFullDisk",
           .input = kLong,
           .setUp = withOutput(Output::Full),
           .status = 38,
           .errLine = kTableWrite38,
           .errSeen = true,
           .report = ReportIs::AsSetUp,
           .out = "",
           .program = Program::Mohr},
          {.name = "MohrTableIntoPipeWithoutReader",
           .input = kLong,
           .setUp = withOutput(Output::NoReader),
           .status = 38,
           .errLine = kTableWrite38,
           .errSeen = true,
           .report = ReportIs::AsSetUp,
           .out = "",
           .program = Program::Mohr},
          {.name = "MohrPictureIsALinkElsewhere",
           .input = kLong,
           .setUp =
               [](Scene& s) {
                 s.folder.write("other.svg", "an older picture\n");
                 ASSERT_EQ(symlink("other.svg", s.folder.file("MOHR.SVG").c_str()), 0);
               },
           .status = 0,
           .errLine = "",
           .errSeen = true,
           .report = ReportIs::AsSetUp,
           .out = kTable,
           .program = Program::Mohr,
           .files = {{"other.svg", "an older picture\n"}},
           .signal = 0,
           .picture = PictureIs::Reference},
          {.name = "MohrPictureOverFileSizeLimit",
           .input = kLong,
           .setUp = pictureSizeLimit(2000),
           .status = 38,
           .errLine = kPictureWrite38,
           .errSeen = true,
           .report = ReportIs::AsSetUp,
           .out = "",
           .program = Program::Mohr},
          // No memory for the stack trace: the diagnostic, the header and the
          // frames that can be named, and the failure's status.
          {.name = "NoTraceMemoryFailing",
           .input = kFailing,
           .setUp = nullptr,
           .status = 24,
           .errLine = kEnd24,
           .errSeen = true,
           .report = ReportIs::Reference,
           .out = "",
           .program = Program::NoTraceMemory},
          {.name = "NoTraceMemoryCtrlCAtThePause",
           .input = kPausing,
           .setUp = ctrlCAtThePause(),
           .status = 200,
           .errLine = kControlC,
           .errSeen = true,
           .report = ReportIs::WholePrefix,
           .out = kMessage,
           .program = Program::NoTraceMemory},
          {.name = "MohrNoTraceMemoryFailing",
           .input = kFailing,
           .setUp = nullptr,
           .status = 24,
           .errLine = kEnd24,
           .errSeen = true,
           .report = ReportIs::AsSetUp,
           .out = "",
           .program = Program::MohrNoTraceMemory},
      };
  // The picture replaced by a new file only where nothing but its bytes
  // changes; elsewhere written in place, as the older program did.
  auto pictureRow = [](std::string name, SetUp setUp, unsigned mode, unsigned links,
                       std::string twin = "") {
    Row row{std::move(name),   kLong,  std::move(setUp), 0, "", true,
            ReportIs::AsSetUp, kTable, Program::Mohr};
    row.picture = PictureIs::Reference;
    row.pictureMode = mode;
    row.pictureLinks = links;
    row.pictureTwin = std::move(twin);
    return row;
  };
  table.push_back(
      pictureRow("MohrPictureInAFolderTheUserMayNotWrite", othersPictureIn(0755), 0666, 1));
  table.push_back(
      pictureRow("MohrPictureOfAnotherUserInAStickyFolder", othersPictureIn(01777), 0666, 1));
  table.push_back(pictureRow("MohrPictureInAnAppendOnlyFolder", appendOnlyFolder(), 0, 1));
  table.push_back(
      pictureRow("MohrPictureIsABindMountOfOneFile", pictureIsABindMount(), 0, 1, "bound.svg"));
  table.push_back(pictureRow("MohrPictureWithTwoLinks", pictureWithMode(0600, "twin.svg"), 0600, 2,
                             "twin.svg"));
  table.push_back(
      pictureRow("MohrPictureReplacedKeepsItsMode", pictureWithMode(0600, nullptr), 0600, 1));
  table.push_back(
      pictureRow("MohrPictureReplacedKeepsItsOddMode", pictureWithMode(0751, nullptr), 0751, 1));
  // The same-file check only where an output would destroy bytes.
  {
    Row both{"MohrPictureAndReportAreDevNull",
             kLong,
             [](Scene& s) {
               linkedTo("RESULTS.DAT", "/dev/null")(s);
               linkedTo("MOHR.SVG", "/dev/null")(s);
             },
             0,
             "",
             true,
             ReportIs::Device,
             kTable,
             Program::Mohr};
    both.picture = PictureIs::Device;
    table.push_back(both);
  }
  table.push_back({"InputAndReportOnOneDevice", "",
                   [](Scene& s) {
                     linkedTo("DATOS.DAT", "/dev/null")(s);
                     linkedTo("RESULTS.DAT", "/dev/null")(s);
                   },
                   24, kEnd24, true, ReportIs::Device});
  table.push_back({"ReportIsALinkToTheInputFifo", kLong,
                   [](Scene& s) {
                     inputFromFifo(kLong)(s);
                     linkedTo("RESULTS.DAT", "DATOS.DAT")(s);
                   },
                   30, diagnostic(30, "open failure", 2, "RESULTS.DAT"), true, ReportIs::Device});
  // A write that waits on a full FIFO holds no signal: SIGTERM (from
  // timeout, after a second) still ends the run.
  {
    const std::vector<std::string> terminateSoon = {"timeout", "-s", "TERM", "1"};
    Row report{"ReportFifoFullTermEnds", kLong, fullFifo("RESULTS.DAT"), 124, "", true,
               ReportIs::Device};
    report.wrapper = terminateSoon;
    table.push_back(report);
    Row picture{"MohrPictureFifoFullTermEnds",
                kLong,
                fullFifo("MOHR.SVG"),
                124,
                "",
                true,
                ReportIs::AsSetUp,
                "",
                Program::Mohr};
    picture.wrapper = terminateSoon;
    picture.picture = PictureIs::Device;
    table.push_back(picture);
  }
  // Standard input that is any file of the run reads as ended at the pause.
  table.push_back({"StdinIsTheOlderReportPausing", kPausingWithShellLabel,
                   standardInputIsTheOlderReport(), 0, "", true, ReportIs::Reference, kMessage});
  table.push_back({"ReportIsStandardInputsPipePausing", kPausingWithShellLabel,
                   [](Scene& s) {
                     linkedTo("RESULTS.DAT", "/dev/stdin")(s);
                     s.plan.inputMode = Input::Text;
                     s.plan.input = "";
                     s.plan.timeoutSeconds = 10;
                   },
                   0, "", true, ReportIs::Device, kMessage});
  {
    Row fifo{"ReportIsAFifoOpenedReadWriteAsStdinPausing",
             kPausingWithShellLabel,
             [](Scene& s) {
               ASSERT_EQ(mkfifo(s.folder.file("RESULTS.DAT").c_str(), 0644), 0);
               s.plan.timeoutSeconds = 10;
             },
             0,
             "",
             true,
             ReportIs::Device,
             kMessage};
    fifo.wrapper = redirected("0<>RESULTS.DAT");
    table.push_back(fifo);
  }
  // Nothing written into the input through a standard stream.
  {
    Row table30{"MohrStdoutIsTheInput",
                kLong,
                nullptr,
                30,
                "textio: severe (30): open failure, unit 4, file /dev/stdout",
                true,
                ReportIs::AsSetUp,
                "",
                Program::Mohr};
    table30.wrapper = redirected("1<>DATOS.DAT");
    table.push_back(table30);
    Row pause{"StdoutIsTheInputPausing", kPausing, nullptr, 0, "", true, ReportIs::Reference};
    pause.wrapper = redirected("1<>DATOS.DAT");
    table.push_back(pause);
    Row failing{"StderrIsTheInputFailing", kFailing, nullptr, 24, "", true, ReportIs::Reference};
    failing.wrapper = redirected("2<>DATOS.DAT");
    table.push_back(failing);
  }
  {
    Row help{"MohrHelpIntoFullDisk", kLong, withOutput(Output::Full), 38,
             kTableWrite38,          true,  ReportIs::AsSetUp,        "",
             Program::Mohr};
    help.arguments = {"--help"};
    table.push_back(help);
  }
  table.push_back({"CurrentFolderLongerThanPathMax", kLong, deepCurrentFolder(), 29,
                   diagnostic(29, "file not found", 1, (deepPath() + "/DATOS.DAT").c_str()), true,
                   ReportIs::AsSetUp});
  // Every ending that can be caught removes the new picture, also one that
  // comes while it is being made.
  const std::vector<std::pair<int, std::string>> consoleEnds = {
      {SIGINT, "control-C"}, {SIGQUIT, "control-BREAK"}, {SIGHUP, "window-CLOSE"}};
  for (const auto& [signal, event] : consoleEnds) {
    const int status = signal == SIGINT ? 200 : signal == SIGQUIT ? 1 : 2;
    table.push_back({std::string("MohrSig") + sigabbrev_np(signal) + "AtTheNewPicture", kLong,
                     signalAfterFirstRecord(signal, "MOHR.SVG.", oldLongerPicture()), status,
                     "textio: error (200): program aborting due to " + event + " event", true,
                     ReportIs::AsSetUp, "", Program::MohrInterruptedAtTheNewPicture});
  }
  for (const int signal : {SIGTERM, SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF}) {
    const std::string name = sigabbrev_np(signal);
    table.push_back({"MohrSig" + name + "AtTheNewPicture",
                     kLong,
                     signalAfterFirstRecord(signal, "MOHR.SVG.", oldLongerPicture()),
                     -1,
                     "",
                     true,
                     ReportIs::AsSetUp,
                     "",
                     Program::MohrInterruptedAtTheNewPicture,
                     {},
                     signal});
  }
  for (const int signal : {SIGTERM, SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF}) {
    const std::string name = sigabbrev_np(signal);
    table.push_back({.name = "Sig" + name + "RightAfterTheFirstRecord",
                     .input = kLong,
                     .setUp = signalAfterFirstRecord(signal, "RESULTS.DAT", oldLongerReport()),
                     .status = -1,
                     .errLine = "",
                     .errSeen = true,
                     .report = ReportIs::OldOrNewOnly,
                     .out = "",
                     .program = Program::InterruptedAfterFirstRecord,
                     .files = {},
                     .signal = signal});
    table.push_back({.name = "MohrSig" + name + "RightAfterTheFirstRecord",
                     .input = kLong,
                     .setUp = signalAfterFirstRecord(signal, "MOHR.SVG", oldLongerPicture()),
                     .status = -1,
                     .errLine = "",
                     .errSeen = true,
                     .report = ReportIs::AsSetUp,
                     .out = "",
                     .program = Program::MohrInterruptedAfterFirstRecord,
                     .files = {},
                     .signal = signal});
  }
  // The same without memory for real: every mmap refused, where strace can
  // run the program (not under an emulator) and the program needs no mmap to
  // start (a static one: the dynamic loader maps its libraries first).
  if (std::string(TENSORSTATE_LAUNCHER_WORDS).empty() && PROGRAMS_STATIC) {
    const std::vector<std::string> refuseMmap = {
        "strace",     "-f",        "-qq",
        "-o",         "/dev/null", "-e",
        "trace=mmap", "-e",        "inject=mmap:error=ENOMEM"};
    table.push_back({.name = "MmapRefusedFailing",
                     .input = kFailing,
                     .setUp = nullptr,
                     .status = 24,
                     .errLine = kEnd24,
                     .errSeen = true,
                     .report = ReportIs::Reference,
                     .out = "",
                     .program = Program::Plain,
                     .files = {},
                     .signal = 0,
                     .picture = PictureIs::AsSetUp,
                     .wrapper = refuseMmap});
    table.push_back({.name = "MohrMmapRefusedFailing",
                     .input = kFailing,
                     .setUp = nullptr,
                     .status = 24,
                     .errLine = kEnd24,
                     .errSeen = true,
                     .report = ReportIs::AsSetUp,
                     .out = "",
                     .program = Program::Mohr,
                     .files = {},
                     .signal = 0,
                     .picture = PictureIs::AsSetUp,
                     .wrapper = refuseMmap});
  }
  // Rows of a program this build does not have are left out.
  std::erase_if(table, [](const Row& row) { return programPath(row.program)[0] == '\0'; });
  return table;
}

void PrintTo(const Row& row, std::ostream* out) {
  *out << row.name;
}

class HostileSurroundings : public ::testing::TestWithParam<Row> {};

std::string withFolder(std::string text, const std::string& folder) {
  const std::size_t at = text.find('@');
  if (at != std::string::npos)
    text.replace(at, 1, folder);
  return text;
}

bool isRecordPrefix(const std::string& part, const std::string& whole) {
  return whole.compare(0, part.size(), part) == 0 && (part.empty() || allRecordsEndInCrLf(part));
}

TEST_P(HostileSurroundings, NoFileOrInputIsCorrupted) {
  const Row& row = GetParam();
  signal(SIGPIPE, SIG_IGN);  // a FIFO helper may write to a run that is gone
  const bool companion = isCompanion(row.program);

  // The report (or the companion's picture and table) of the same input in
  // plain surroundings.
  std::string reference;
  std::string referencePicture;
  std::string referenceTable;
  {
    TempFolder plain;
    plain.write("DATOS.DAT", row.input);
    runProgram(targetCommand(TENSORSTATE_EXE), plain.path());
    reference = plain.read("RESULTS.DAT");
    if (companion) {
      referenceTable = runProgram(targetCommand(MOHR_EXE), plain.path()).out;
      referencePicture = plain.read("MOHR.SVG");
    }
  }

  TempFolder folder;
  folder.write("DATOS.DAT", row.input);
  ChildPlan plan;
  Scene scene{folder, plan, reference, {}, nullptr, -1, 0, {}, nullptr, ""};
  // Whatever the folder's removal cannot take back (an attribute, a mount),
  // once every check is done.
  struct Undo {
    Scene& scene;
    ~Undo() {
      if (scene.undo)
        scene.undo();
    }
  } undo{scene};
  if (row.setUp)
    row.setUp(scene);
  if (!scene.skip.empty())
    GTEST_SKIP() << scene.skip;
  struct stat inputBefore;
  const bool regularInput =
      lstat(folder.file("DATOS.DAT").c_str(), &inputBefore) == 0 && S_ISREG(inputBefore.st_mode);
  auto regular = [&folder](const char* name) {
    struct stat info;
    return stat(folder.file(name).c_str(), &info) == 0 && S_ISREG(info.st_mode);
  };
  const bool reportWasThere = regular("RESULTS.DAT");
  const std::string reportBefore = reportWasThere ? folder.read("RESULTS.DAT") : "";
  const bool pictureWasThere = regular("MOHR.SVG");
  const std::string pictureBefore = pictureWasThere ? folder.read("MOHR.SVG") : "";

  if (!row.wrapper.empty() && row.wrapper[0] == "strace") {
    ASSERT_EQ(system("strace -V >/dev/null 2>&1"), 0) << "this row needs strace (Debian: strace)";
  }
  std::vector<std::string> command = scene.user;
  command.insert(command.end(), row.wrapper.begin(), row.wrapper.end());
  for (const std::string& word : targetCommand(programPath(row.program)))
    command.push_back(word);
  command.insert(command.end(), row.arguments.begin(), row.arguments.end());
  const ChildOutcome run = runProgram(command, folder.path(), plan);
  if (scene.helper.joinable()) {
    if (scene.release)
      scene.release();
    scene.helper.join();
  }

  EXPECT_FALSE(run.timedOut) << "the run hung";
  EXPECT_EQ(run.termSignal, row.signal) << "killed by signal " << run.termSignal;
  EXPECT_EQ(run.exitStatus, row.status) << run.err;
  EXPECT_EQ(run.out, row.out == kTable ? referenceTable : row.out);
  if (!row.errSeen) {
    EXPECT_EQ(run.err, "");
  } else if (row.errLine.empty()) {
    EXPECT_EQ(run.err, "");
  } else {
    // Not an assertion: the files are still checked when it fails.
    const auto lines = splitLines(run.err);
    EXPECT_GE(lines.size(), 3u) << "diagnostic and trace expected: " << run.err;
    if (lines.size() >= 2) {
      EXPECT_EQ(lines[0], withFolder(row.errLine, folder.path()));
      EXPECT_EQ(lines[1], kHeader);
    }
  }

  if (regularInput) {
    EXPECT_EQ(folder.read("DATOS.DAT"), row.input) << "DATOS.DAT was written to";
  }
  EXPECT_FALSE(folder.exists("RAN")) << "a line of DATOS.DAT or RESULTS.DAT ran as a command";
  for (const auto& [name, bytes] : row.files)
    EXPECT_EQ(folder.read(name), bytes) << name;

  // A FIFO or a device is not read back: a read could wait, or never end.
  const bool regularReport = regular("RESULTS.DAT");
  const std::string report = regularReport ? folder.read("RESULTS.DAT") : "";
  switch (row.report) {
    case ReportIs::Reference:
      EXPECT_EQ(report, reference);
      break;
    case ReportIs::Absent:
      EXPECT_FALSE(folder.exists("RESULTS.DAT"));
      break;
    case ReportIs::WholePrefix:
      EXPECT_FALSE(report.empty());
      EXPECT_LT(report.size(), reference.size());
      EXPECT_TRUE(isRecordPrefix(report, reference)) << report;
      break;
    case ReportIs::LimitPrefix: {
      std::string fits;
      for (const std::string& record : splitRecords(reference)) {
        if (fits.size() + record.size() + 2 > scene.limit)
          break;
        fits += record + "\r\n";
      }
      EXPECT_EQ(report, fits);
      break;
    }
    case ReportIs::OldOrNewOnly: {
      const bool old = report.rfind("OLD REPORT LINE 0\r\n", 0) == 0 &&
                       report.find("OLD REPORT LINE 399\r\n") != std::string::npos;
      const bool newOnly = !report.empty() && report.find("OLD") == std::string::npos &&
                           isRecordPrefix(report, reference);
      EXPECT_TRUE(old || newOnly) << report;
      break;
    }
    case ReportIs::ReaderGotAll:
      EXPECT_EQ(drain(scene.reportReader), reference);
      break;
    case ReportIs::Device:
      break;
    case ReportIs::AsSetUp:
      EXPECT_EQ(regularReport, reportWasThere);
      EXPECT_EQ(report, reportBefore);
      break;
  }

  if (companion) {
    const bool regularPicture = regular("MOHR.SVG");
    const std::string picture = regularPicture ? folder.read("MOHR.SVG") : "";
    switch (row.picture) {
      case PictureIs::Reference:
        EXPECT_EQ(picture, referencePicture);
        if (!row.pictureTwin.empty()) {
          EXPECT_EQ(folder.read(row.pictureTwin), referencePicture) << row.pictureTwin;
        }
        break;
      case PictureIs::AsSetUp:
        EXPECT_EQ(regularPicture, pictureWasThere);
        EXPECT_EQ(picture, pictureBefore) << "MOHR.SVG changed";
        break;
      case PictureIs::Device:
        break;
    }
    struct stat own;
    if (lstat(folder.file("MOHR.SVG").c_str(), &own) == 0 && S_ISREG(own.st_mode)) {
      if (row.pictureMode != 0) {
        EXPECT_EQ(own.st_mode & 07777, row.pictureMode) << "the mode of MOHR.SVG";
      }
      if (row.pictureLinks != 0) {
        EXPECT_EQ(own.st_nlink, row.pictureLinks) << "the links of MOHR.SVG";
      }
    }
    // No run leaves a piece of a new picture behind, whatever ended it.
    for (const std::string& entry : folder.entries()) {
      bool known = entry == "DATOS.DAT" || entry == "RESULTS.DAT" || entry == "MOHR.SVG" ||
                   entry == row.pictureTwin;
      for (const auto& [name, bytes] : row.files)
        known = known || entry == name;
      EXPECT_TRUE(known) << entry << " left in the folder";
    }
    if (row.signal == 0) {
      // A link named MOHR.SVG is replaced by the picture, not followed.
      if (row.status == 0 && row.picture != PictureIs::Device &&
          lstat(folder.file("MOHR.SVG").c_str(), &own) == 0) {
        EXPECT_TRUE(S_ISREG(own.st_mode)) << "MOHR.SVG is still a link";
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, HostileSurroundings, ::testing::ValuesIn(rows()),
                         [](const ::testing::TestParamInfo<Row>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
