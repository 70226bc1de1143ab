#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "support/child_run.h"
#include "support/diagnostic.h"
#include "support/forked_child.h"
#include "textio/failures/failure.h"
#include "textio/units/units.h"

// The system calls behind each record, counted by wrapping them at link time
// (-Wl,--wrap=write,--wrap=writev,--wrap=ftruncate).
namespace {
std::atomic<int> writeCalls{0};
std::atomic<int> writevCalls{0};
std::atomic<int> truncateCalls{0};
std::atomic<std::size_t> lastWriteSize{0};
std::atomic<bool> shortenNextWrite{false};  // the next write takes one byte less
std::atomic<bool> refuseNextCut{false};     // the next ftruncate fails with EIO
}  // namespace

extern "C" {
ssize_t __real_write(int fd, const void* bytes, std::size_t count);
ssize_t __real_writev(int fd, const iovec* pieces, int count);
int __real_ftruncate(int fd, off_t length);

ssize_t __wrap_write(int fd, const void* bytes, std::size_t count) {
  ++writeCalls;
  lastWriteSize = count;
  if (shortenNextWrite.exchange(false) && count > 0)
    --count;
  return __real_write(fd, bytes, count);
}
ssize_t __wrap_writev(int fd, const iovec* pieces, int count) {
  ++writevCalls;
  std::size_t total = 0;
  for (int i = 0; i < count; ++i)
    total += pieces[i].iov_len;
  lastWriteSize = total;
  return __real_writev(fd, pieces, count);
}
int __wrap_ftruncate(int fd, off_t length) {
  ++truncateCalls;
  if (refuseNextCut.exchange(false)) {
    errno = EIO;
    return -1;
  }
  return __real_ftruncate(fd, length);
}
}

namespace {

using test_support::ChildOutcome;
using test_support::expectDiagnostic;
using test_support::runChild;
using test_support::splitLines;
using test_support::TempFolder;
using textio::kInputUnit;
using textio::kReportUnit;
using textio::OpenStatus;

void resetCounts() {
  writeCalls = 0;
  writevCalls = 0;
  truncateCalls = 0;
  lastWriteSize = 0;
}

void append(int unit, const std::string& record) {
  textio::appendRecord(unit, record.data(), record.size());
}

// Each test has a folder of its own as current directory.
class UnitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(getcwd(saved_, sizeof saved_), nullptr);
    ASSERT_EQ(chdir(folder.path().c_str()), 0);
  }
  void TearDown() override {
    textio::closeUnits();
    ASSERT_EQ(chdir(saved_), 0);
  }
  ChildOutcome inChild(const std::function<void()>& body) { return runChild(folder.path(), body); }

  TempFolder folder;

 private:
  char saved_[PATH_MAX];
};

// --- Opening ---------------------------------------------------------------

struct OpenCase {
  const char* what;
  std::function<void(TempFolder&)> setUp;
  int unit;
  const char* name;
  OpenStatus status;
  int failure;
  const char* message;
};

void bindSocket(const std::string& path) {
  const int s = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
  close(s);
}

// The longest record the units take on every system, its CR LF aside.
constexpr std::size_t kLongestRecord = 64 * 1024 - 2;

const std::string kLongName(300, 'n');
const std::string kName256(256, 'n');

TEST_F(UnitsTest, EachReasonForNotOpeningHasItsFailure) {
  const OpenCase cases[] = {
      {"missing file", [](TempFolder&) {}, kInputUnit, "DATOS.DAT", OpenStatus::Old, 29,
       "file not found"},
      {"missing folder on the path", [](TempFolder&) {}, kInputUnit, "gone/DATOS.DAT",
       OpenStatus::Old, 29, "file not found"},
      {"missing folder, to be created", [](TempFolder&) {}, kReportUnit, "gone/RESULTS.DAT",
       OpenStatus::Unknown, 29, "file not found"},
      {"a file used as a folder", [](TempFolder& f) { f.write("plain", "x"); }, kReportUnit,
       "plain/RESULTS.DAT", OpenStatus::Unknown, 29, "file not found"},
      {"dangling link", [](TempFolder& f) { symlink("nowhere", f.file("DATOS.DAT").c_str()); },
       kInputUnit, "DATOS.DAT", OpenStatus::Old, 29, "file not found"},
      {"input is a folder", [](TempFolder& f) { mkdir(f.file("DATOS.DAT").c_str(), 0755); },
       kInputUnit, "DATOS.DAT", OpenStatus::Old, 9, "permission to access file denied"},
      {"report is a folder", [](TempFolder& f) { mkdir(f.file("RESULTS.DAT").c_str(), 0755); },
       kReportUnit, "RESULTS.DAT", OpenStatus::Unknown, 9, "permission to access file denied"},
      {"socket", [](TempFolder& f) { bindSocket(f.file("RESULTS.DAT")); }, kReportUnit,
       "RESULTS.DAT", OpenStatus::Unknown, 42, "no such device"},
      {"link loop", [](TempFolder& f) { symlink("RESULTS.DAT", f.file("RESULTS.DAT").c_str()); },
       kReportUnit, "RESULTS.DAT", OpenStatus::Unknown, 43, "file name specification error"},
      {"name too long", [](TempFolder&) {}, kReportUnit, kLongName.c_str(), OpenStatus::Unknown, 43,
       "file name specification error"},
      {"name of 256 characters", [](TempFolder&) {}, kReportUnit, kName256.c_str(),
       OpenStatus::Unknown, 43, "file name specification error"},
  };
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder own;
    c.setUp(own);
    const auto before = own.entries();
    const ChildOutcome run =
        runChild(own.path(), [&c] { textio::openUnit(c.unit, c.name, c.status); });
    expectDiagnostic(run, c.failure,
                     std::string(c.message) + ", unit " + std::to_string(c.unit) + ", file " +
                         own.path() + "/" + c.name);
    EXPECT_EQ(own.entries(), before) << "the failed opening left something behind";
  }
}

TEST_F(UnitsTest, TooManyOpenFilesIsAnOpenFailure) {
  const ChildOutcome run = inChild([] {
    const int lowestFree = dup(0);
    close(lowestFree);
    const rlimit limit = {static_cast<rlim_t>(lowestFree), static_cast<rlim_t>(lowestFree)};
    setrlimit(RLIMIT_NOFILE, &limit);
    textio::openUnit(kReportUnit, "RESULTS.DAT", OpenStatus::Unknown);
  });
  expectDiagnostic(run, 30, "open failure, unit 2, file " + folder.file("RESULTS.DAT"));
}

TEST_F(UnitsTest, FullPathNameIsFormedEvenWhenTheFileIsMissing) {
  // An absolute name is its own full path name.
  ChildOutcome run =
      inChild([] { textio::openUnit(kInputUnit, "/gone-folder/DATOS.DAT", OpenStatus::Old); });
  expectDiagnostic(run, 29, "file not found, unit 1, file /gone-folder/DATOS.DAT");

  // A current directory near PATH_MAX is named whole, and so is one past it.
  const std::string step(200, 'd');
  for (int depth : {19, 22}) {
    SCOPED_TRACE(depth);
    std::string expected = folder.path();
    for (int i = 0; i < depth; ++i)
      expected += "/" + step;
    run = inChild([&] {
      for (int i = 0; i < depth; ++i)
        if (mkdir(step.c_str(), 0755) != 0 || chdir(step.c_str()) != 0)
          _exit(125);
      textio::openUnit(kInputUnit, "DATOS.DAT", OpenStatus::Old);
    });
    expectDiagnostic(run, 29, "file not found, unit 1, file " + expected + "/DATOS.DAT");
    // The chain is too deep for a path-based removal.
    ASSERT_EQ(chdir(folder.path().c_str()), 0);
    for (int i = 0; i < depth; ++i)
      ASSERT_EQ(chdir(step.c_str()), 0);
    for (int i = 0; i < depth; ++i) {
      ASSERT_EQ(chdir(".."), 0);
      ASSERT_EQ(rmdir(step.c_str()), 0);
    }
  }
}

TEST_F(UnitsTest, PathIsKnownFromTheOpeningOn) {
  EXPECT_EQ(textio::unitPath(7), nullptr);
  folder.write("DATOS.DAT", "");
  textio::openUnit(kInputUnit, "DATOS.DAT", OpenStatus::Old);
  EXPECT_STREQ(textio::unitPath(kInputUnit), folder.file("DATOS.DAT").c_str());
}

// The units' texts share one store: units opened again and again, more
// often than it holds at once, keep every name whole, and the new file of a
// replacing unit, moved with the others, still takes its name at the end.
TEST_F(UnitsTest, UnitsOpenedAgainAndAgainKeepTheirTexts) {
  folder.write("DATOS.DAT", "1\n");
  folder.write("MOHR.SVG", "old picture\n");
  const std::string inputPath = folder.file("DATOS.DAT");
  const ChildOutcome run = inChild([&] {
    textio::openUnit(kInputUnit, "DATOS.DAT", OpenStatus::Old);
    textio::openUnit(kReportUnit, "RESULTS.DAT", OpenStatus::Unknown);
    textio::openUnit(3, "MOHR.SVG", OpenStatus::Replace);
    for (int i = 0; i < 3000; ++i) {
      const std::string report = "R" + std::to_string(i) + std::string(i % 97, 'x') + ".DAT";
      textio::openUnit(kInputUnit, "DATOS.DAT", OpenStatus::Old);
      textio::openUnit(kReportUnit, report.c_str(), OpenStatus::Unknown);
      if (inputPath != textio::unitPath(kInputUnit) ||
          folder.file(report) != textio::unitPath(kReportUnit) ||
          folder.file("MOHR.SVG") != textio::unitPath(3))
        _exit(100);
      unlink(report.c_str());
    }
    append(3, "new picture");
    textio::finishRun();
  });
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(folder.read("MOHR.SVG"), "new picture\r\n");
}

TEST_F(UnitsTest, InputIsReadFromItsStartAndLeftAsItWas) {
  const std::string bytes = "3\r\nMPa\n1, 2, 3\n\x1a";
  folder.write("DATOS.DAT", bytes);
  textio::openUnit(kInputUnit, "DATOS.DAT", OpenStatus::Old);
  std::string read;
  char chunk[4];
  while (std::size_t n = textio::readUnitBytes(kInputUnit, chunk, sizeof chunk))
    read.append(chunk, n);
  EXPECT_EQ(read, bytes);
  EXPECT_EQ(textio::readUnitBytes(kInputUnit, chunk, sizeof chunk), 0u);
  textio::closeUnits();
  EXPECT_EQ(folder.read("DATOS.DAT"), bytes);
}

TEST_F(UnitsTest, ReportIsCreatedEmptyAtOpeningAndAnOldOneKeptUntilTheFirstRecord) {
  textio::openUnit(kReportUnit, "RESULTS.DAT", OpenStatus::Unknown);
  ASSERT_TRUE(folder.exists("RESULTS.DAT"));
  EXPECT_EQ(folder.read("RESULTS.DAT"), "");

  folder.write("RESULTS.DAT", "an old report\r\n");
  textio::openUnit(kReportUnit, "RESULTS.DAT", OpenStatus::Unknown);
  textio::closeUnits();
  EXPECT_EQ(folder.read("RESULTS.DAT"), "an old report\r\n");
}

TEST_F(UnitsTest, ReadErrorIsFailure39) {
  // Reading address 0 of one's own memory is refused with EIO.
  const ChildOutcome run = inChild([] {
    textio::openUnit(kInputUnit, "/proc/self/mem", OpenStatus::Old);
    char chunk[16];
    textio::readUnitBytes(kInputUnit, chunk, sizeof chunk);
  });
  expectDiagnostic(run, 39, "error during read, unit 1, file /proc/self/mem");
}

// --- Records ---------------------------------------------------------------

TEST_F(UnitsTest, RecordAndItsCrLfGoOutInOneWriteAndAreThereAtOnce) {
  textio::openUnit(kReportUnit, "RESULTS.DAT", OpenStatus::Unknown);
  const std::string full(80, 'r');
  struct {
    std::string record;
    int writes, writevs;
  } cases[] = {
      {"", 1, 0}, {" VERSI\xd3N", 1, 0}, {full, 1, 0}, {std::string(kLongestRecord, 'L'), 0, 1}};
  std::string expected;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record.size());
    resetCounts();
    append(kReportUnit, c.record);
    EXPECT_EQ(writeCalls, c.writes);
    EXPECT_EQ(writevCalls, c.writevs);
    EXPECT_EQ(lastWriteSize, c.record.size() + 2);
    expected += c.record + "\r\n";
    EXPECT_EQ(folder.read("RESULTS.DAT"), expected) << "not in the file when the call returned";
  }
}

TEST_F(UnitsTest, FirstRecordCutsTheOldReportAndLaterOnesExtendIt) {
  folder.write("RESULTS.DAT", std::string(5000, 'X'));
  textio::openUnit(kReportUnit, "RESULTS.DAT", OpenStatus::Unknown);
  resetCounts();
  append(kReportUnit, "first");
  EXPECT_EQ(folder.read("RESULTS.DAT"), "first\r\n");
  append(kReportUnit, "second");
  append(kReportUnit, "third");
  EXPECT_EQ(folder.read("RESULTS.DAT"), "first\r\nsecond\r\nthird\r\n");
  EXPECT_EQ(truncateCalls, 1);
}

// A replacing unit cuts only a file it writes in place: the new file it
// made has nothing to cut, an older picture with two links (written in
// place) loses its longer tail.
TEST_F(UnitsTest, FirstRecordCutsOnlyAFileWrittenInPlace) {
  struct {
    const char* what;
    bool twoLinks;
    int cuts;
  } cases[] = {{"no older file", false, 0}, {"older file with two links", true, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder own;
    if (c.twoLinks) {
      own.write("MOHR.SVG", std::string(5000, 'X'));
      ASSERT_EQ(link(own.file("MOHR.SVG").c_str(), own.file("twin.svg").c_str()), 0);
    }
    const ChildOutcome run = runChild(own.path(), [] {
      textio::openUnit(3, "MOHR.SVG", OpenStatus::Replace);
      resetCounts();
      append(3, "picture");
      append(3, "more");
      if (truncateCalls != 0)
        _exit(100 + truncateCalls);
      textio::finishRun();
    });
    EXPECT_EQ(run.exitStatus, c.cuts == 0 ? 0 : 100 + c.cuts) << run.err;
    EXPECT_EQ(own.read("MOHR.SVG"), "picture\r\nmore\r\n");
  }
}

TEST_F(UnitsTest, RefusedWriteOrCutIsFailure38) {
  struct {
    const char* what;
    const char* target;  // RESULTS.DAT is a link to it
    bool shorten;
    bool refuseCut;
  } cases[] = {
      {"full disk", "/dev/full", false, false},
      {"short write", nullptr, true, false},
      {"file whose cut is refused", nullptr, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder own;
    if (c.target != nullptr) {
      ASSERT_EQ(symlink(c.target, own.file("RESULTS.DAT").c_str()), 0);
    }
    const ChildOutcome run = runChild(own.path(), [&c] {
      textio::openUnit(kReportUnit, "RESULTS.DAT", OpenStatus::Unknown);
      shortenNextWrite = c.shorten;
      refuseNextCut = c.refuseCut;
      append(kReportUnit, "a record");
    });
    expectDiagnostic(run, 38, "error during write, unit 2, file " + own.file("RESULTS.DAT"));
  }
}

// One byte more than the longest record is refused before any write, as on
// Windows.
TEST_F(UnitsTest, ARecordLongerThanTheUnitsTakeIsFailure38AndNotWritten) {
  const ChildOutcome run = inChild([] {
    textio::openUnit(kReportUnit, "RESULTS.DAT", OpenStatus::Unknown);
    append(kReportUnit, "kept");
    append(kReportUnit, std::string(kLongestRecord + 1, 'L'));
  });
  expectDiagnostic(run, 38, "error during write, unit 2, file " + folder.file("RESULTS.DAT"));
  EXPECT_EQ(folder.read("RESULTS.DAT"), "kept\r\n");
}

TEST_F(UnitsTest, NormalEndIsSilentWithStatus0AndKeepsTheRecords) {
  folder.write("DATOS.DAT", "1\n");
  const ChildOutcome run = inChild([] {
    textio::openUnit(kInputUnit, "DATOS.DAT", OpenStatus::Old);
    textio::openUnit(kReportUnit, "RESULTS.DAT", OpenStatus::Unknown);
    append(kReportUnit, "the only record");
    textio::finishRun();
  });
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(folder.read("RESULTS.DAT"), "the only record\r\n");
}

// --- The new file that replaces its name --------------------------------------

constexpr int kPictureUnit = 3;

// The new file is the name, a dot and a number: the process number times 100
// plus the attempt. A name already taken is passed over, 100 attempts in all.
TEST_F(UnitsTest, NewFileNameTakenIsTriedAgainUpToTheLimit) {
  for (const int taken : {99, 100}) {
    SCOPED_TRACE(taken);
    TempFolder own;
    const ChildOutcome run = runChild(own.path(), [taken] {
      const unsigned long long first = static_cast<unsigned long long>(getpid()) * 100;
      for (int attempt = 0; attempt < taken; ++attempt) {
        const std::string name = "MOHR.SVG." + std::to_string(first + attempt);
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0 || write(fd, "taken\n", 6) != 6)
          _exit(125);
        close(fd);
      }
      textio::openUnit(kPictureUnit, "MOHR.SVG", OpenStatus::Replace);
      append(kPictureUnit, "the picture");
      textio::finishRun();
    });
    ASSERT_NE(run.exitStatus, 125);
    if (taken < 100) {
      EXPECT_EQ(run.exitStatus, 0) << run.err;
      EXPECT_EQ(own.read("MOHR.SVG"), "the picture\r\n");
    } else {
      expectDiagnostic(run, 30, "open failure, unit 3, file " + own.file("MOHR.SVG"));
      EXPECT_FALSE(own.exists("MOHR.SVG"));
    }
    int others = 0;
    for (const std::string& entry : own.entries()) {
      if (entry == "MOHR.SVG")
        continue;
      ++others;
      EXPECT_EQ(own.read(entry), "taken\n") << entry;
    }
    EXPECT_EQ(others, taken);
  }
}

// The new file is removed when the units are closed before the normal end:
// at a failure, or by a caller. The older file stays whole.
TEST_F(UnitsTest, NewFileIsRemovedWhenTheRunFails) {
  folder.write("MOHR.SVG", "the older picture\n");
  textio::openUnit(kPictureUnit, "MOHR.SVG", OpenStatus::Replace);
  append(kPictureUnit, "part of a picture");
  EXPECT_EQ(folder.entries().size(), 2u) << "no new file beside the name";
  textio::closeUnits();
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"MOHR.SVG"});

  const ChildOutcome run = inChild([] {
    textio::openUnit(kPictureUnit, "MOHR.SVG", OpenStatus::Replace);
    append(kPictureUnit, "part of a picture");
    textio::reportFailure(textio::kWriteError, kPictureUnit);
  });
  EXPECT_EQ(run.exitStatus, 38);
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"MOHR.SVG"});
  EXPECT_EQ(folder.read("MOHR.SVG"), "the older picture\n");
}

// --- One file, two names ------------------------------------------------------

void writeText(const char* path, const char* text) {
  const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || write(fd, text, std::strlen(text)) < 0)
    _exit(125);
  close(fd);
}

// Mount and user namespaces of the calling child's own, in which it may
// mount; false where they are not allowed.
bool enterOwnNamespaces() {
  const uid_t uid = geteuid();
  const gid_t gid = getegid();
  if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
    return false;
  writeText("/proc/self/setgroups", "deny");
  writeText("/proc/self/uid_map", ("0 " + std::to_string(uid) + " 1").c_str());
  writeText("/proc/self/gid_map", ("0 " + std::to_string(gid) + " 1").c_str());
  return true;
}

// Fresh tmpfs file systems a/, b/ and c/ of the current folder: their first
// files have the same inode number on three devices.
bool mountThreeFileSystems() {
  if (!enterOwnNamespaces())
    return false;
  for (const char* name : {"a", "b", "c"})
    if (mkdir(name, 0755) != 0 || mount("none", name, "tmpfs", 0, nullptr) != 0)
      return false;
  return true;
}

// A file is its device and its inode: a file of another file system with the
// input's inode number is neither the input as an output nor, as standard
// input, a file of the run.
TEST_F(UnitsTest, AFileIsItsDeviceAndItsInode) {
  const ChildOutcome run = inChild([] {
    if (!mountThreeFileSystems())
      _exit(125);
    writeText("a/DATOS.DAT", "1\n");
    writeText("b/RESULTS.DAT", "");
    writeText("c/OTHER", "");
    struct stat input, report, other;
    if (stat("a/DATOS.DAT", &input) != 0 || stat("b/RESULTS.DAT", &report) != 0 ||
        stat("c/OTHER", &other) != 0 || input.st_ino != report.st_ino ||
        input.st_ino != other.st_ino || input.st_dev == report.st_dev ||
        input.st_dev == other.st_dev || report.st_dev == other.st_dev)
      _exit(124);
    textio::openUnit(kInputUnit, "a/DATOS.DAT", OpenStatus::Old);
    textio::openUnit(kReportUnit, "b/RESULTS.DAT", OpenStatus::Unknown);
    dup2(open("c/OTHER", O_RDONLY), STDIN_FILENO);
    if (textio::standardInputIsRunFile())
      _exit(3);
    dup2(open("a/DATOS.DAT", O_RDONLY), STDIN_FILENO);
    _exit(textio::standardInputIsRunFile() ? 0 : 4);
  });
  if (run.exitStatus == 125)
    GTEST_SKIP() << "no user and mount namespaces here";
  ASSERT_NE(run.exitStatus, 124) << "the first files do not share an inode number";
  EXPECT_EQ(run.exitStatus, 0) << "30: taken for the input as an output; 3: as standard input; "
                                  "4: the input not known as standard input\n"
                               << run.err;
}

// A new file that cannot take the name at the end (a file mounted on the name
// after the opening: EBUSY) gives its bytes to the file itself, cut after
// them, and is removed.
TEST_F(UnitsTest, NewFileThatCannotTakeTheNameIsCopiedIntoIt) {
  const ChildOutcome run = inChild([] {
    writeText("bound", "an older picture, longer than the new one\n");
    writeText("MOHR.SVG", "the older picture\n");
    if (!enterOwnNamespaces())
      _exit(125);
    textio::openUnit(kPictureUnit, "MOHR.SVG", OpenStatus::Replace);
    append(kPictureUnit, "the picture");
    if (mount("bound", "MOHR.SVG", nullptr, MS_BIND, nullptr) != 0)
      _exit(125);
    textio::finishRun();
  });
  if (run.exitStatus == 125)
    GTEST_SKIP() << "no user and mount namespaces here";
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(folder.entries(), (std::vector<std::string>{"MOHR.SVG", "bound"}));
  EXPECT_EQ(folder.read("bound"), "the picture\r\n");
  EXPECT_EQ(folder.read("MOHR.SVG"), "the older picture\n");
}

// A plain file of the user's own in a folder the user may not write: no new
// file can be made beside it, and the file itself is written.
TEST_F(UnitsTest, InAFolderTheUserMayNotWriteTheFileItselfIsWritten) {
  const ChildOutcome run = inChild([] {
    if (geteuid() == 0 &&
        (chown(".", 65534, 65534) != 0 || setgroups(0, nullptr) != 0 ||
         setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0))
      _exit(125);
    writeText("MOHR.SVG", "an older picture, longer than the new one\n");
    if (chmod(".", 0555) != 0)
      _exit(125);
    textio::openUnit(kPictureUnit, "MOHR.SVG", OpenStatus::Replace);
    append(kPictureUnit, "the picture");
    textio::finishRun();
  });
  chmod(folder.path().c_str(), 0777);
  if (run.exitStatus == 125)
    GTEST_SKIP() << "cannot become user 65534";
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"MOHR.SVG"});
  EXPECT_EQ(folder.read("MOHR.SVG"), "the picture\r\n");
}

// Standard input is a file of the run when it is any unit's file, a device
// too (its lines are no replies); standard output and standard error only
// where a write would destroy the unit's bytes: a regular file or a FIFO, not
// a device.
TEST_F(UnitsTest, StandardStreamsThatAreFilesOfTheRun) {
  ASSERT_EQ(mkfifo(folder.file("FIFO").c_str(), 0644), 0);
  const ChildOutcome run = inChild([] {
    // Both ends of the FIFO held, so that neither open waits.
    const int both = open("FIFO", O_RDWR);
    const int null = open("/dev/null", O_RDWR);
    if (both < 0 || null < 0)
      _exit(125);
    textio::openUnit(kInputUnit, "FIFO", OpenStatus::Old);
    textio::openUnit(kReportUnit, "/dev/null", OpenStatus::Unknown);
    const int out = dup(STDOUT_FILENO);
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    const bool deviceIn = textio::standardInputIsRunFile();
    const bool deviceOut = textio::standardOutputIsRunFile() || textio::standardErrorIsRunFile();
    dup2(both, STDIN_FILENO);
    dup2(both, STDOUT_FILENO);
    dup2(both, STDERR_FILENO);
    const bool fifoIn = textio::standardInputIsRunFile();
    const bool fifoOut = textio::standardOutputIsRunFile();
    const bool fifoErr = textio::standardErrorIsRunFile();
    const std::string seen = std::string(deviceIn ? "device in" : "") +
                             (deviceOut ? ", device out" : "") + (fifoIn ? ", FIFO in" : "") +
                             (fifoOut ? ", FIFO out" : "") + (fifoErr ? ", FIFO error" : "");
    (void)!write(out, seen.data(), seen.size());
    _exit(0);
  });
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.out, "device in, FIFO in, FIFO out, FIFO error");
}

// --- FIFOs and links as outputs -----------------------------------------------

// An output FIFO is opened without waiting for a reader, then written as a
// blocking one: a reader that comes late, once the pipe is full, still gets
// every record (left non-blocking, the write into the full pipe is refused).
TEST_F(UnitsTest, OutputFifoIsWrittenAsABlockingOne) {
  const std::string record(1000, 'r');
  constexpr int kRecords = 16;
  for (const OpenStatus status : {OpenStatus::Unknown, OpenStatus::Replace}) {
    SCOPED_TRACE(status == OpenStatus::Unknown ? "Unknown" : "Replace");
    TempFolder own;
    ASSERT_EQ(mkfifo(own.file("OUT").c_str(), 0644), 0);
    const int reader = open(own.file("OUT").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    ASSERT_GT(fcntl(reader, F_SETPIPE_SZ, 4096), 0);
    std::size_t received = 0;
    std::thread late([reader, &received] {
      usleep(300 * 1000);
      fcntl(reader, F_SETFL, 0);
      char bytes[4096];
      for (ssize_t n; (n = read(reader, bytes, sizeof bytes)) > 0;)
        received += static_cast<std::size_t>(n);
    });
    const ChildOutcome run = runChild(own.path(), [status, &record, reader] {
      close(reader);
      textio::openUnit(kReportUnit, "OUT", status);
      for (int i = 0; i < kRecords; ++i)
        append(kReportUnit, record);
      textio::finishRun();
    });
    late.join();
    close(reader);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(received, kRecords * (record.size() + 2));
  }
}

// A link named as a replaced output is judged by what it leads to: a link to
// a FIFO is written through, one to a folder (or to nothing) is replaced by
// the new file, as a link to a file is.
TEST_F(UnitsTest, ALinkIsJudgedByItsTarget) {
  const struct {
    const char* what;
    const char* target;
    bool fifo;
    bool replaced;
  } cases[] = {
      {"a link to a FIFO", "pipe", true, false},
      {"a link to a folder", ".", false, true},
      {"a link to nothing", "gone", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder own;
    if (c.fifo) {
      ASSERT_EQ(mkfifo(own.file(c.target).c_str(), 0644), 0);
    }
    ASSERT_EQ(symlink(c.target, own.file("MOHR.SVG").c_str()), 0);
    const int reader =
        c.fifo ? open(own.file(c.target).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
    const ChildOutcome run = runChild(own.path(), [reader] {
      if (reader >= 0)
        close(reader);
      textio::openUnit(kPictureUnit, "MOHR.SVG", OpenStatus::Replace);
      append(kPictureUnit, "the picture");
      textio::finishRun();
    });
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    struct stat info;
    ASSERT_EQ(lstat(own.file("MOHR.SVG").c_str(), &info), 0);
    EXPECT_EQ(S_ISREG(info.st_mode), c.replaced);
    EXPECT_EQ(S_ISLNK(info.st_mode), !c.replaced);
    if (c.replaced) {
      EXPECT_EQ(own.read("MOHR.SVG"), "the picture\r\n");
    } else {
      char bytes[64] = {};
      EXPECT_EQ(read(reader, bytes, sizeof bytes), 13);
      EXPECT_STREQ(bytes, "the picture\r\n");
    }
    if (reader >= 0)
      close(reader);
    EXPECT_EQ(own.entries().size(), c.fifo ? 2u : 1u) << "a new file left behind";
  }
}

// --- Read-only files -------------------------------------------------------

// Root ignores mode bits: a file is made read-only either by running as an
// unprivileged user (EACCES) or by the immutable attribute (EPERM).
enum class ReadOnlyWay { UnprivilegedUser, Immutable };

class ReadOnlyTest : public UnitsTest, public ::testing::WithParamInterface<ReadOnlyWay> {
 protected:
  // Makes `name` read-only; false (and the test skipped) where this way is
  // not available here.
  bool makeReadOnly(const std::string& name) {
    chmod(folder.file(name).c_str(), 0444);
    if (GetParam() == ReadOnlyWay::Immutable && !folder.makeImmutable(name))
      return false;
    return true;
  }
  // Runs `body` read-only as this way needs: as user 65534 when root.
  ChildOutcome run(const std::function<void()>& body) {
    const bool drop = GetParam() == ReadOnlyWay::UnprivilegedUser && geteuid() == 0;
    return inChild([&] {
      if (drop && (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 ||
                   setresuid(65534, 65534, 65534) != 0))
        _exit(125);
      body();
    });
  }
};

TEST_P(ReadOnlyTest, ReadOnlyInputIsReadNormally) {
  folder.write("DATOS.DAT", "1, 2, 3\n");
  if (!makeReadOnly("DATOS.DAT"))
    GTEST_SKIP() << "no immutable attribute here (not root?)";
  const ChildOutcome outcome = run([] {
    textio::openUnit(kInputUnit, "DATOS.DAT", OpenStatus::Old);
    char bytes[64];
    const std::size_t n = textio::readUnitBytes(kInputUnit, bytes, sizeof bytes);
    (void)!write(1, bytes, n);
    textio::finishRun();
  });
  if (outcome.exitStatus == 125)
    GTEST_SKIP() << "cannot become user 65534";
  EXPECT_EQ(outcome.exitStatus, 0) << outcome.err;
  EXPECT_EQ(outcome.out, "1, 2, 3\n");
}

TEST_P(ReadOnlyTest, ReadOnlyReportIsFailure47AndStaysUnchanged) {
  folder.write("RESULTS.DAT", "an old report\r\n");
  if (!makeReadOnly("RESULTS.DAT"))
    GTEST_SKIP() << "no immutable attribute here (not root?)";
  const ChildOutcome outcome = run([] {
    textio::openUnit(kReportUnit, "RESULTS.DAT", OpenStatus::Unknown);
    resetCounts();
    append(kReportUnit, " ");
  });
  if (outcome.exitStatus == 125)
    GTEST_SKIP() << "cannot become user 65534";
  expectDiagnostic(outcome, 47,
                   "write to READONLY file, unit 2, file " + folder.file("RESULTS.DAT"));
  EXPECT_EQ(folder.read("RESULTS.DAT"), "an old report\r\n");
}

INSTANTIATE_TEST_SUITE_P(Ways, ReadOnlyTest,
                         ::testing::Values(ReadOnlyWay::UnprivilegedUser, ReadOnlyWay::Immutable),
                         [](const auto& info) {
                           return info.param == ReadOnlyWay::Immutable ? "Immutable"
                                                                       : "UnprivilegedUser";
                         });

}  // namespace
