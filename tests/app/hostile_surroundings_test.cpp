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
#include <sys/ioctl.h>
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
using test_support::exampleInput;
using test_support::Input;
using test_support::kHeader;
using test_support::Limit;
using test_support::Output;
using test_support::runProgram;
using test_support::splitLines;
using test_support::splitRecords;
using test_support::targetCommand;
using test_support::TempFolder;

const std::string kMessage = "too many iterations in jacobi\n";

// Shell lines that must never run; the reader's first read takes 64 KiB, so
// they stand beyond it, after a remark line that crosses that boundary.
const std::string kCommandTail = std::string(70000, '#') + "\ntouch RAN\n\n";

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

// Both passes of a conversion pause: with E 1 and Poisson's ratio 0 the
// strain tensor is the stress tensor.
const std::string kPausingTwice =
    "r\nr\nr\nr\nr\n3\nr\nMPa\nr\n1 3E38 3E38\n3E38 1 3E38\n3E38 3E38 1\nr\n1 0 0\nr\n0 0 1\nr\n1 "
    "0\n";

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
  SetUp setUp = nullptr;
  int status;
  std::string errLine = "";  // "@" stands for the folder; "" for an empty standard error
  bool errSeen = true;       // false where standard error is closed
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

// `name` a FIFO of one page whose reader reads nothing until the run has
// filled it (what it holds has stopped growing), then everything to the end:
// the run must wait for room.
SetUp outputFifoReaderLate(const char* name) {
  return [name](Scene& s) {
    const std::string path = s.folder.file(name);
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    const int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    ASSERT_GT(fcntl(reader, F_SETPIPE_SZ, 4096), 0);
    fcntl(reader, F_SETFL, 0);
    s.plan.timeoutSeconds = 10;
    s.helper = std::thread([reader] {
      int held = 0;
      for (int still = 0, waited = 0; still < 200 && waited < 5000; ++waited) {
        usleep(1000);
        int now = 0;
        ioctl(reader, FIONREAD, &now);
        still = now > 0 && now == held ? still + 1 : 0;
        held = now;
      }
      char bytes[4096];
      while (read(reader, bytes, sizeof bytes) > 0) {
      }
      close(reader);
    });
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
const std::string kControlC = "textio: error (200): program aborting due to control-C event";

// Standard descriptors closed, or aimed at the run's own files.
std::vector<Row> descriptorRows() {
  return {
      // Closed standard descriptors: no unit may take their numbers.
      {.name = "StdinClosedFailing",
       .input = kFailing,
       .setUp = closing({0}),
       .status = 24,
       .errLine = kEnd24,
       .report = ReportIs::Reference},
      {.name = "StdinClosedPausing",
       .input = kPausing,
       .setUp = closing({0}),
       .status = 0,
       .report = ReportIs::Reference,
       .out = kMessage},
      {.name = "StdinClosedLong",
       .input = kLong,
       .setUp = closing({0}),
       .status = 0,
       .report = ReportIs::Reference},
      {.name = "StdoutClosedFailing",
       .input = kFailing,
       .setUp = closing({1}),
       .status = 24,
       .errLine = kEnd24,
       .report = ReportIs::Reference},
      {.name = "StdoutClosedPausing",
       .input = kPausing,
       .setUp = closing({1}),
       .status = 0,
       .report = ReportIs::Reference},
      {.name = "StdoutClosedLong",
       .input = kLong,
       .setUp = closing({1}),
       .status = 0,
       .report = ReportIs::Reference},
      {.name = "StderrClosedFailing",
       .input = kFailing,
       .setUp = closing({2}),
       .status = 24,
       .errSeen = false,
       .report = ReportIs::Reference},
      {.name = "StderrClosedPausing",
       .input = kPausing,
       .setUp = closing({2}),
       .status = 0,
       .errSeen = false,
       .report = ReportIs::Reference,
       .out = kMessage},
      {.name = "StderrClosedLong",
       .input = kLong,
       .setUp = closing({2}),
       .status = 0,
       .errSeen = false,
       .report = ReportIs::Reference},
      {.name = "AllClosedPausing",
       .input = kPausing,
       .setUp = closing({0, 1, 2}),
       .status = 0,
       .errSeen = false,
       .report = ReportIs::Reference},
      {.name = "AllClosedFailing",
       .input = kFailing,
       .setUp = closing({0, 1, 2}),
       .status = 24,
       .errSeen = false,
       .report = ReportIs::Reference},
      // Standard input that is the input is never read as pause replies.
      {.name = "StdinIsTheInputPausing",
       .input = kPausing,
       .setUp = standardInputFrom("DATOS.DAT"),
       .status = 0,
       .report = ReportIs::Reference,
       .out = kMessage},
      {.name = "InputIsStandardInputsPipePausing",
       .input = kPausing,
       .setUp = inputIsStandardInputsPipe(kPausing),
       .status = 0,
       .report = ReportIs::Reference,
       .out = kMessage},
      {.name = "MohrStdinIsTheInput",
       .input = kPausing,
       .setUp = standardInputFrom("DATOS.DAT"),
       .status = 0,
       .report = ReportIs::AsSetUp,
       .out = kTable,
       .program = Program::Mohr,
       .picture = PictureIs::Reference},
      {.name = "MohrInputIsStandardInputsPipe",
       .input = kPausing,
       .setUp = inputIsStandardInputsPipe(kPausing),
       .status = 0,
       .report = ReportIs::AsSetUp,
       .out = kTable,
       .program = Program::Mohr,
       .picture = PictureIs::Reference},
      // Standard input that is any file of the run reads as ended at the pause.
      {.name = "StdinIsTheOlderReportPausing",
       .input = kPausingWithShellLabel,
       .setUp = standardInputIsTheOlderReport(),
       .status = 0,
       .report = ReportIs::Reference,
       .out = kMessage},
      {.name = "ReportIsStandardInputsPipePausing",
       .input = kPausingWithShellLabel,
       .setUp =
           [](Scene& s) {
             linkedTo("RESULTS.DAT", "/dev/stdin")(s);
             s.plan.inputMode = Input::Text;
             s.plan.input = "";
             s.plan.timeoutSeconds = 10;
           },
       .status = 0,
       .report = ReportIs::Device,
       .out = kMessage},
      {.name = "ReportIsAFifoOpenedReadWriteAsStdinPausing",
       .input = kPausingWithShellLabel,
       .setUp =
           [](Scene& s) {
             ASSERT_EQ(mkfifo(s.folder.file("RESULTS.DAT").c_str(), 0644), 0);
             s.plan.timeoutSeconds = 10;
           },
       .status = 0,
       .report = ReportIs::Device,
       .out = kMessage,
       .wrapper = redirected("0<>RESULTS.DAT")},
      // The LF of an empty CR LF reply is part of it, not the next pause's reply.
      {.name = "CrLfReplyThenACommandAtTheNextPause",
       .input = kPausingTwice,
       .setUp = pauseReplies("\r\necho x > SECOND\n\n"),
       .status = 0,
       .report = ReportIs::Reference,
       .out = kMessage + kMessage + kMessage,
       .files = {{"SECOND", "x\n"}}},
      // Nothing written into the input through a standard stream.
      {.name = "MohrStdoutIsTheInput",
       .input = kLong,
       .status = 30,
       .errLine = "textio: severe (30): open failure, unit 4, file /dev/stdout",
       .report = ReportIs::AsSetUp,
       .program = Program::Mohr,
       .wrapper = redirected("1<>DATOS.DAT")},
      {.name = "StdoutIsTheInputPausing",
       .input = kPausing,
       .status = 0,
       .report = ReportIs::Reference,
       .wrapper = redirected("1<>DATOS.DAT")},
      {.name = "StderrIsTheInputFailing",
       .input = kFailing,
       .status = 24,
       .report = ReportIs::Reference,
       .wrapper = redirected("2<>DATOS.DAT")},
  };
}

const std::vector<int> kUncaughtEnds = {SIGTERM, SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF};

// Signals at the worst moments, and the signals a command at the pause gets.
std::vector<Row> signalRows() {
  std::vector<Row> table = {
      // Signals that would kill without a word.
      {.name = "PauseIntoPipeWithoutReader",
       .input = kPausing,
       .setUp = withOutput(Output::NoReader),
       .status = 0,
       .report = ReportIs::Reference},
      {.name = "PauseIntoFullDisk",
       .input = kPausing,
       .setUp = withOutput(Output::Full),
       .status = 0,
       .report = ReportIs::Reference},
      {.name = "CommandAtPauseGetsDefaultSignals",
       .input = kPausing,
       .setUp = pauseReplies(kSignalCheck),
       .status = 0,
       .report = ReportIs::Reference,
       .out = kMessage + kMessage,
       .files = {{"PIPE", "141\n"}, {"XFSZ", "153\n"}}},
      // The first record and the cut of an older report are one step.
      {.name = "CtrlCRightAfterTheFirstRecord",
       .input = kLong,
       .setUp = oldLongerReport(),
       .status = 200,
       .errLine = kControlC,
       .report = ReportIs::OldOrNewOnly,
       .program = Program::InterruptedAfterFirstRecord},
      // Every signal that would end the run is held between the first record's
      // write and the cut of the older file.
      {.name = "MohrCtrlCRightAfterTheFirstRecord",
       .input = kLong,
       .setUp = signalAfterFirstRecord(SIGINT, "MOHR.SVG", oldLongerPicture()),
       .status = 200,
       .errLine = kControlC,
       .report = ReportIs::AsSetUp,
       .program = Program::MohrInterruptedAfterFirstRecord},
  };
  for (const int signal : kUncaughtEnds) {
    const std::string name = sigabbrev_np(signal);
    table.push_back({.name = "Sig" + name + "RightAfterTheFirstRecord",
                     .input = kLong,
                     .setUp = signalAfterFirstRecord(signal, "RESULTS.DAT", oldLongerReport()),
                     .status = -1,
                     .report = ReportIs::OldOrNewOnly,
                     .program = Program::InterruptedAfterFirstRecord,
                     .signal = signal});
    table.push_back({.name = "MohrSig" + name + "RightAfterTheFirstRecord",
                     .input = kLong,
                     .setUp = signalAfterFirstRecord(signal, "MOHR.SVG", oldLongerPicture()),
                     .status = -1,
                     .report = ReportIs::AsSetUp,
                     .program = Program::MohrInterruptedAfterFirstRecord,
                     .signal = signal});
  }
  // Every ending that can be caught removes the new picture, also one that
  // comes while it is being made.
  const std::vector<std::pair<int, std::string>> consoleEnds = {
      {SIGINT, "control-C"}, {SIGQUIT, "control-BREAK"}, {SIGHUP, "window-CLOSE"}};
  for (const auto& [signal, event] : consoleEnds) {
    table.push_back({.name = std::string("MohrSig") + sigabbrev_np(signal) + "AtTheNewPicture",
                     .input = kLong,
                     .setUp = signalAfterFirstRecord(signal, "MOHR.SVG.", oldLongerPicture()),
                     .status = signal == SIGINT    ? 200
                               : signal == SIGQUIT ? 1
                                                   : 2,
                     .errLine = "textio: error (200): program aborting due to " + event + " event",
                     .report = ReportIs::AsSetUp,
                     .program = Program::MohrInterruptedAtTheNewPicture});
  }
  for (const int signal : kUncaughtEnds) {
    table.push_back({.name = std::string("MohrSig") + sigabbrev_np(signal) + "AtTheNewPicture",
                     .input = kLong,
                     .setUp = signalAfterFirstRecord(signal, "MOHR.SVG.", oldLongerPicture()),
                     .status = -1,
                     .report = ReportIs::AsSetUp,
                     .program = Program::MohrInterruptedAtTheNewPicture,
                     .signal = signal});
  }
  // A write that waits on a full FIFO holds no signal: SIGTERM (from
  // timeout, after a second) still ends the run.
  const std::vector<std::string> terminateSoon = {"timeout", "-s", "TERM", "1"};
  table.push_back({.name = "ReportFifoFullTermEnds",
                   .input = kLong,
                   .setUp = fullFifo("RESULTS.DAT"),
                   .status = 124,
                   .report = ReportIs::Device,
                   .wrapper = terminateSoon});
  table.push_back({.name = "MohrPictureFifoFullTermEnds",
                   .input = kLong,
                   .setUp = fullFifo("MOHR.SVG"),
                   .status = 124,
                   .report = ReportIs::AsSetUp,
                   .program = Program::Mohr,
                   .picture = PictureIs::Device,
                   .wrapper = terminateSoon});
  return table;
}

// File-size, stack, descriptor, path and memory limits, and a close that fails.
std::vector<Row> limitRows() {
  std::vector<Row> table = {
      {.name = "FileSizeLimitInsideARecord",
       .input = kLong,
       .setUp = fileSizeLimit(6, 20),
       .status = 38,
       .errLine = kWrite38,
       .report = ReportIs::LimitPrefix},
      {.name = "FileSizeLimitAtARecordEnd",
       .input = kLong,
       .setUp = fileSizeLimit(6, 0),
       .status = 38,
       .errLine = kWrite38,
       .report = ReportIs::LimitPrefix},
      {.name = "FileSizeLimitInsideTheFirstRecord",
       .input = kLong,
       .setUp = fileSizeLimit(0, 10),
       .status = 38,
       .errLine = kWrite38,
       .report = ReportIs::LimitPrefix},
      {.name = "MohrPictureOverFileSizeLimit",
       .input = kLong,
       .setUp = pictureSizeLimit(2000),
       .status = 38,
       .errLine = kPictureWrite38,
       .report = ReportIs::AsSetUp,
       .program = Program::Mohr},
      // The end of the run.
      {.name = "CloseOfTheReportFails",
       .input = kLong,
       .status = 38,
       .errLine = kWrite38,
       .report = ReportIs::Reference,
       .program = Program::FailingClose},
      // A 64 KiB stack: every way a run ends still prints its diagnostic.
      {.name = "SmallStackGoodRun",
       .input = kLong,
       .setUp = smallStack(),
       .status = 0,
       .report = ReportIs::Reference},
      {.name = "SmallStack9",
       .input = kLong,
       .setUp = smallStack(inputIsAFolder()),
       .status = 9,
       .errLine = diagnostic(9, "permission to access file denied", 1, "DATOS.DAT"),
       .report = ReportIs::Absent},
      {.name = "SmallStack24",
       .input = kFailing,
       .setUp = smallStack(),
       .status = 24,
       .errLine = kEnd24,
       .report = ReportIs::Reference},
      {.name = "SmallStack29",
       .input = kLong,
       .setUp = smallStack([](Scene& s) { unlink(s.folder.file("DATOS.DAT").c_str()); }),
       .status = 29,
       .errLine = diagnostic(29, "file not found", 1, "DATOS.DAT"),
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
       .report = ReportIs::Absent},
      {.name = "SmallStack38",
       .input = kLong,
       .setUp = smallStack(fileSizeLimit(6, 20)),
       .status = 38,
       .errLine = kWrite38,
       .report = ReportIs::LimitPrefix},
      {.name = "SmallStack39",
       .input = kLong,
       .setUp = smallStack(linkedTo("DATOS.DAT", "/proc/self/mem")),
       .status = 39,
       .errLine = "textio: severe (39): error during read, unit 1, file @/DATOS.DAT",
       .report = ReportIs::WholePrefix},
      {.name = "SmallStack42",
       .input = kLong,
       .setUp = smallStack(inputIsASocket()),
       .status = 42,
       .errLine = diagnostic(42, "no such device", 1, "DATOS.DAT"),
       .report = ReportIs::Absent},
      {.name = "SmallStack43",
       .input = kLong,
       .setUp = smallStack(linkedTo("DATOS.DAT", "DATOS.DAT")),
       .status = 43,
       .errLine = diagnostic(43, "file name specification error", 1, "DATOS.DAT"),
       .report = ReportIs::Absent},
      {.name = "SmallStack59",
       .input = "r\nr\nr\nr\nr\n1\nr\nMPa\nr\n1 2 x\n",
       .setUp = smallStack(),
       .status = 59,
       .errLine = diagnostic(59, "list-directed I/O syntax error", 1, "DATOS.DAT"),
       .report = ReportIs::Reference},
      {.name = "SmallStack64",
       .input = "r\nr\nr\nr\nr\n'a'\n",
       .setUp = smallStack(),
       .status = 64,
       .errLine = diagnostic(64, "input conversion error", 1, "DATOS.DAT"),
       .report = ReportIs::Reference},
      {.name = "SmallStackCtrlCAtThePause",
       .input = kPausing,
       .setUp = smallStack(ctrlCAtThePause()),
       .status = 200,
       .errLine = kControlC,
       .report = ReportIs::WholePrefix,
       .out = kMessage},
      {.name = "CurrentFolderLongerThanPathMax",
       .input = kLong,
       .setUp = deepCurrentFolder(),
       .status = 29,
       .errLine = diagnostic(29, "file not found", 1, (deepPath() + "/DATOS.DAT").c_str()),
       .report = ReportIs::AsSetUp},
      // No memory for the stack trace: the diagnostic, the header and the
      // frames that can be named, and the failure's status.
      {.name = "NoTraceMemoryFailing",
       .input = kFailing,
       .status = 24,
       .errLine = kEnd24,
       .report = ReportIs::Reference,
       .program = Program::NoTraceMemory},
      {.name = "NoTraceMemoryCtrlCAtThePause",
       .input = kPausing,
       .setUp = ctrlCAtThePause(),
       .status = 200,
       .errLine = kControlC,
       .report = ReportIs::WholePrefix,
       .out = kMessage,
       .program = Program::NoTraceMemory},
      {.name = "MohrNoTraceMemoryFailing",
       .input = kFailing,
       .status = 24,
       .errLine = kEnd24,
       .report = ReportIs::AsSetUp,
       .program = Program::MohrNoTraceMemory},
  };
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
                     .status = 24,
                     .errLine = kEnd24,
                     .report = ReportIs::Reference,
                     .wrapper = refuseMmap});
    table.push_back({.name = "MohrMmapRefusedFailing",
                     .input = kFailing,
                     .status = 24,
                     .errLine = kEnd24,
                     .report = ReportIs::AsSetUp,
                     .program = Program::Mohr,
                     .wrapper = refuseMmap});
  }
  return table;
}

// Inputs and outputs that are FIFOs or devices: never their own reader.
std::vector<Row> fifoAndDeviceRows() {
  return {
      {.name = "InputFifoWriterStopsEarly",
       .input = kFailing,
       .setUp = inputFromFifo(kFailing),
       .status = 24,
       .errLine = kEnd24,
       .report = ReportIs::Reference},
      {.name = "InputFifoWholeInput",
       .input = kLong,
       .setUp = inputFromFifo(kLong),
       .status = 0,
       .report = ReportIs::Reference},
      {.name = "InputIsDevNull",
       .input = "",
       .setUp = linkedTo("DATOS.DAT", "/dev/null"),
       .status = 24,
       .errLine = kEnd24,
       .report = ReportIs::Reference},
      {.name = "ReportIsDevNull",
       .input = kLong,
       .setUp = linkedTo("RESULTS.DAT", "/dev/null"),
       .status = 0,
       .report = ReportIs::Device},
      {.name = "ReportIsFifo",
       .input = kLong,
       .setUp = reportIntoFifo(),
       .status = 0,
       .report = ReportIs::ReaderGotAll},
      {.name = "ReportIsDevFull",
       .input = kLong,
       .setUp = linkedTo("RESULTS.DAT", "/dev/full"),
       .status = 38,
       .errLine = kWrite38,
       .report = ReportIs::Device},
      {.name = "ReportFifoWithoutReader",
       .input = kLong,
       .setUp = outputFifoWithoutReader("RESULTS.DAT"),
       .status = 42,
       .errLine = diagnostic(42, "no such device", 2, "RESULTS.DAT"),
       .report = ReportIs::Device},
      // The report fits in the pipe: the run waits after its first record
      // until the reader has gone.
      {.name = "ReportFifoReaderLeaves",
       .input = kLong,
       .setUp = signalAfterFirstRecord(0, "RESULTS.DAT", outputFifoReaderLeaves("RESULTS.DAT")),
       .status = 38,
       .errLine = kWrite38,
       .report = ReportIs::Device,
       .program = Program::InterruptedAfterFirstRecord},
      {.name = "MohrPictureFifoWithoutReader",
       .input = kLong,
       .setUp = outputFifoWithoutReader("MOHR.SVG"),
       .status = 42,
       .errLine = diagnostic(42, "no such device", 3, "MOHR.SVG"),
       .report = ReportIs::AsSetUp,
       .program = Program::Mohr,
       .picture = PictureIs::Device},
      {.name = "MohrPictureFifoReaderLeaves",
       .input = kLong,
       .setUp = outputFifoReaderLeaves("MOHR.SVG"),
       .status = 38,
       .errLine = kPictureWrite38,
       .report = ReportIs::AsSetUp,
       .program = Program::Mohr,
       .picture = PictureIs::Device},
      {.name = "MohrPictureFifoFullBeforeItsReaderReads",
       .input = kLong,
       .setUp = outputFifoReaderLate("MOHR.SVG"),
       .status = 0,
       .report = ReportIs::AsSetUp,
       .out = kTable,
       .program = Program::Mohr,
       .picture = PictureIs::Device},
      // The same-file check only where an output would destroy bytes.
      {.name = "MohrPictureAndReportAreDevNull",
       .input = kLong,
       .setUp =
           [](Scene& s) {
             linkedTo("RESULTS.DAT", "/dev/null")(s);
             linkedTo("MOHR.SVG", "/dev/null")(s);
           },
       .status = 0,
       .report = ReportIs::Device,
       .out = kTable,
       .program = Program::Mohr,
       .picture = PictureIs::Device},
      {.name = "InputAndReportOnOneDevice",
       .input = "",
       .setUp =
           [](Scene& s) {
             linkedTo("DATOS.DAT", "/dev/null")(s);
             linkedTo("RESULTS.DAT", "/dev/null")(s);
           },
       .status = 24,
       .errLine = kEnd24,
       .report = ReportIs::Device},
  };
}

// Outputs that are links: to the input or the report refused before anything
// is written or cut, elsewhere replaced.
std::vector<Row> linkRows() {
  return {
      {.name = "ReportIsALinkToTheInput",
       .input = kLong,
       .setUp = linkedTo("RESULTS.DAT", "DATOS.DAT"),
       .status = 30,
       .errLine = diagnostic(30, "open failure", 2, "RESULTS.DAT"),
       .report = ReportIs::AsSetUp},
      {.name = "ReportIsAHardLinkToTheInput",
       .input = kLong,
       .setUp = hardLinkedTo("RESULTS.DAT", "DATOS.DAT"),
       .status = 30,
       .errLine = diagnostic(30, "open failure", 2, "RESULTS.DAT"),
       .report = ReportIs::AsSetUp},
      {.name = "ReportIsALinkToTheInputFifo",
       .input = kLong,
       .setUp =
           [](Scene& s) {
             inputFromFifo(kLong)(s);
             linkedTo("RESULTS.DAT", "DATOS.DAT")(s);
           },
       .status = 30,
       .errLine = diagnostic(30, "open failure", 2, "RESULTS.DAT"),
       .report = ReportIs::Device},
      {.name = "MohrPictureIsALinkToTheInput",
       .input = kLong,
       .setUp = linkedTo("MOHR.SVG", "DATOS.DAT"),
       .status = 30,
       .errLine = diagnostic(30, "open failure", 3, "MOHR.SVG"),
       .report = ReportIs::AsSetUp,
       .program = Program::Mohr},
      {.name = "MohrPictureIsAHardLinkToTheInput",
       .input = kLong,
       .setUp = hardLinkedTo("MOHR.SVG", "DATOS.DAT"),
       .status = 30,
       .errLine = diagnostic(30, "open failure", 3, "MOHR.SVG"),
       .report = ReportIs::AsSetUp,
       .program = Program::Mohr},
      {.name = "MohrPictureIsALinkToTheReport",
       .input = kLong,
       .setUp = oldReportLinkedFromPicture(linkedTo("MOHR.SVG", "RESULTS.DAT")),
       .status = 30,
       .errLine = diagnostic(30, "open failure", 3, "MOHR.SVG"),
       .report = ReportIs::AsSetUp,
       .program = Program::Mohr},
      {.name = "MohrPictureIsAHardLinkToTheReport",
       .input = kLong,
       .setUp = oldReportLinkedFromPicture(hardLinkedTo("MOHR.SVG", "RESULTS.DAT")),
       .status = 30,
       .errLine = diagnostic(30, "open failure", 3, "MOHR.SVG"),
       .report = ReportIs::AsSetUp,
       .program = Program::Mohr},
      {.name = "MohrPictureIsALinkElsewhere",
       .input = kLong,
       .setUp =
           [](Scene& s) {
             s.folder.write("other.svg", "an older picture\n");
             ASSERT_EQ(symlink("other.svg", s.folder.file("MOHR.SVG").c_str()), 0);
           },
       .status = 0,
       .report = ReportIs::AsSetUp,
       .out = kTable,
       .program = Program::Mohr,
       .files = {{"other.svg", "an older picture\n"}},
       .picture = PictureIs::Reference},
      // A link to a folder is replaced too: only a folder named MOHR.SVG is refused.
      {.name = "MohrPictureIsALinkToAFolder",
       .input = kLong,
       .setUp = linkedTo("MOHR.SVG", "."),
       .status = 0,
       .report = ReportIs::AsSetUp,
       .out = kTable,
       .program = Program::Mohr,
       .picture = PictureIs::Reference},
  };
}

// The companion's own outputs: its table and usage on standard output, and
// the picture replaced by a new file only where nothing but its bytes
// changes; elsewhere written in place, as the older program did.
std::vector<Row> companionRows() {
  const Row replaced = {.name = "",
                        .input = kLong,
                        .status = 0,
                        .report = ReportIs::AsSetUp,
                        .out = kTable,
                        .program = Program::Mohr,
                        .picture = PictureIs::Reference};
  struct Picture {
    std::string name;
    SetUp setUp;
    unsigned mode;
    unsigned links;
    std::string twin = "";
  };
  const Picture pictures[] = {
      {.name = "MohrPictureInAFolderTheUserMayNotWrite",
       .setUp = othersPictureIn(0755),
       .mode = 0666,
       .links = 1},
      {.name = "MohrPictureOfAnotherUserInAStickyFolder",
       .setUp = othersPictureIn(01777),
       .mode = 0666,
       .links = 1},
      {.name = "MohrPictureInAnAppendOnlyFolder",
       .setUp = appendOnlyFolder(),
       .mode = 0,
       .links = 1},
      {.name = "MohrPictureIsABindMountOfOneFile",
       .setUp = pictureIsABindMount(),
       .mode = 0,
       .links = 1,
       .twin = "bound.svg"},
      {.name = "MohrPictureWithTwoLinks",
       .setUp = pictureWithMode(0600, "twin.svg"),
       .mode = 0600,
       .links = 2,
       .twin = "twin.svg"},
      {.name = "MohrPictureReplacedKeepsItsMode",
       .setUp = pictureWithMode(0600, nullptr),
       .mode = 0600,
       .links = 1},
      {.name = "MohrPictureReplacedKeepsItsOddMode",
       .setUp = pictureWithMode(0751, nullptr),
       .mode = 0751,
       .links = 1},
  };
  std::vector<Row> table = {
      {.name = "MohrTableIntoFullDisk",
       .input = kLong,
       .setUp = withOutput(Output::Full),
       .status = 38,
       .errLine = kTableWrite38,
       .report = ReportIs::AsSetUp,
       .program = Program::Mohr},
      {.name = "MohrTableIntoPipeWithoutReader",
       .input = kLong,
       .setUp = withOutput(Output::NoReader),
       .status = 38,
       .errLine = kTableWrite38,
       .report = ReportIs::AsSetUp,
       .program = Program::Mohr},
      {.name = "MohrHelpIntoFullDisk",
       .input = kLong,
       .setUp = withOutput(Output::Full),
       .status = 38,
       .errLine = kTableWrite38,
       .report = ReportIs::AsSetUp,
       .program = Program::Mohr,
       .arguments = {"--help"}},
  };
  for (const Picture& picture : pictures) {
    Row row = replaced;
    row.name = picture.name;
    row.setUp = picture.setUp;
    row.pictureMode = picture.mode;
    row.pictureLinks = picture.links;
    row.pictureTwin = picture.twin;
    table.push_back(row);
  }
  return table;
}

std::vector<Row> rows() {
  std::vector<Row> table;
  for (auto group :
       {descriptorRows, signalRows, limitRows, fifoAndDeviceRows, linkRows, companionRows}) {
    for (Row& row : group())
      table.push_back(std::move(row));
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

bool isRegular(const TempFolder& folder, const char* name) {
  struct stat info;
  return stat(folder.file(name).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// What the row's input gives in plain surroundings.
struct Reference {
  std::string report;
  std::string picture;  // the companion's rows only
  std::string table;
};

Reference plainRun(const Row& row) {
  Reference plain;
  TempFolder folder;
  folder.write("DATOS.DAT", row.input);
  runProgram(targetCommand(TENSORSTATE_EXE), folder.path());
  plain.report = folder.read("RESULTS.DAT");
  if (isCompanion(row.program)) {
    plain.table = runProgram(targetCommand(MOHR_EXE), folder.path()).out;
    plain.picture = folder.read("MOHR.SVG");
  }
  return plain;
}

// The folder's files after the set-up, before the run.
struct Before {
  bool regularInput;
  bool reportWasThere;
  std::string report;
  bool pictureWasThere;
  std::string picture;
};

Before lookBefore(const TempFolder& folder) {
  struct stat input;
  Before before;
  before.regularInput =
      lstat(folder.file("DATOS.DAT").c_str(), &input) == 0 && S_ISREG(input.st_mode);
  before.reportWasThere = isRegular(folder, "RESULTS.DAT");
  before.report = before.reportWasThere ? folder.read("RESULTS.DAT") : "";
  before.pictureWasThere = isRegular(folder, "MOHR.SVG");
  before.picture = before.pictureWasThere ? folder.read("MOHR.SVG") : "";
  return before;
}

// How the run ended, what it printed, and its diagnostic with the trace's
// header under it.
void checkEnding(const Row& row, const ChildOutcome& run, const Reference& plain,
                 const TempFolder& folder) {
  EXPECT_FALSE(run.timedOut) << "the run hung";
  EXPECT_EQ(run.termSignal, row.signal) << "killed by signal " << run.termSignal;
  EXPECT_EQ(run.exitStatus, row.status) << run.err;
  EXPECT_EQ(run.out, row.out == kTable ? plain.table : row.out);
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
}

// DATOS.DAT untouched, no line of it run, and what commands at the pause left.
void checkInputAndCommands(const Row& row, const Before& before, const TempFolder& folder) {
  if (before.regularInput) {
    EXPECT_EQ(folder.read("DATOS.DAT"), row.input) << "DATOS.DAT was written to";
  }
  EXPECT_FALSE(folder.exists("RAN")) << "a line of DATOS.DAT or RESULTS.DAT ran as a command";
  for (const auto& [name, bytes] : row.files)
    EXPECT_EQ(folder.read(name), bytes) << name;
}

void checkReport(const Row& row, const Scene& scene, const Reference& plain, const Before& before) {
  const TempFolder& folder = scene.folder;
  // A FIFO or a device is not read back: a read could wait, or never end.
  const bool regularReport = isRegular(folder, "RESULTS.DAT");
  const std::string report = regularReport ? folder.read("RESULTS.DAT") : "";
  switch (row.report) {
    case ReportIs::Reference:
      EXPECT_EQ(report, plain.report);
      break;
    case ReportIs::Absent:
      EXPECT_FALSE(folder.exists("RESULTS.DAT"));
      break;
    case ReportIs::WholePrefix:
      EXPECT_FALSE(report.empty());
      EXPECT_LT(report.size(), plain.report.size());
      EXPECT_TRUE(isRecordPrefix(report, plain.report)) << report;
      break;
    case ReportIs::LimitPrefix: {
      std::string fits;
      for (const std::string& record : splitRecords(plain.report)) {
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
                           isRecordPrefix(report, plain.report);
      EXPECT_TRUE(old || newOnly) << report;
      break;
    }
    case ReportIs::ReaderGotAll:
      EXPECT_EQ(drain(scene.reportReader), plain.report);
      break;
    case ReportIs::Device:
      break;
    case ReportIs::AsSetUp:
      EXPECT_EQ(regularReport, before.reportWasThere);
      EXPECT_EQ(report, before.report);
      break;
  }
}

// MOHR.SVG's bytes, and where it is a regular file, its mode and links.
void checkPicture(const Row& row, const TempFolder& folder, const Reference& plain,
                  const Before& before) {
  const bool regularPicture = isRegular(folder, "MOHR.SVG");
  const std::string picture = regularPicture ? folder.read("MOHR.SVG") : "";
  switch (row.picture) {
    case PictureIs::Reference:
      EXPECT_EQ(picture, plain.picture);
      if (!row.pictureTwin.empty()) {
        EXPECT_EQ(folder.read(row.pictureTwin), plain.picture) << row.pictureTwin;
      }
      break;
    case PictureIs::AsSetUp:
      EXPECT_EQ(regularPicture, before.pictureWasThere);
      EXPECT_EQ(picture, before.picture) << "MOHR.SVG changed";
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
  if (row.signal == 0) {
    // A link named MOHR.SVG is replaced by the picture, not followed.
    if (row.status == 0 && row.picture != PictureIs::Device &&
        lstat(folder.file("MOHR.SVG").c_str(), &own) == 0) {
      EXPECT_TRUE(S_ISREG(own.st_mode)) << "MOHR.SVG is still a link";
    }
  }
}

// No run leaves a piece of a new picture behind, whatever ended it.
void checkNothingLeftBehind(const Row& row, const TempFolder& folder) {
  for (const std::string& entry : folder.entries()) {
    bool known = entry == "DATOS.DAT" || entry == "RESULTS.DAT" || entry == "MOHR.SVG" ||
                 entry == row.pictureTwin;
    for (const auto& [name, bytes] : row.files)
      known = known || entry == name;
    EXPECT_TRUE(known) << entry << " left in the folder";
  }
}

std::vector<std::string> commandOf(const Row& row, const Scene& scene) {
  std::vector<std::string> command = scene.user;
  command.insert(command.end(), row.wrapper.begin(), row.wrapper.end());
  for (const std::string& word : targetCommand(programPath(row.program)))
    command.push_back(word);
  command.insert(command.end(), row.arguments.begin(), row.arguments.end());
  return command;
}

TEST_P(HostileSurroundings, NoFileOrInputIsCorrupted) {
  const Row& row = GetParam();
  signal(SIGPIPE, SIG_IGN);  // a FIFO helper may write to a run that is gone
  const Reference plain = plainRun(row);

  TempFolder folder;
  folder.write("DATOS.DAT", row.input);
  ChildPlan plan;
  Scene scene{folder, plan, plain.report, {}, nullptr, -1, 0, {}, nullptr, ""};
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
  const Before before = lookBefore(folder);

  if (!row.wrapper.empty() && row.wrapper[0] == "strace") {
    ASSERT_EQ(system("strace -V >/dev/null 2>&1"), 0) << "this row needs strace (Debian: strace)";
  }
  const ChildOutcome run = runProgram(commandOf(row, scene), folder.path(), plan);
  if (scene.helper.joinable()) {
    if (scene.release)
      scene.release();
    scene.helper.join();
  }

  checkEnding(row, run, plain, folder);
  checkInputAndCommands(row, before, folder);
  checkReport(row, scene, plain, before);
  if (isCompanion(row.program)) {
    checkPicture(row, folder, plain, before);
    checkNothingLeftBehind(row, folder);
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, HostileSurroundings, ::testing::ValuesIn(rows()),
                         [](const ::testing::TestParamInfo<Row>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
