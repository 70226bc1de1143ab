/*
 * Runs a piece of code in a forked child and collects its output and the way it ended. The child
 * arranges its descriptors, signals, folder and surroundings, in that order, and then calls the
 * body; the parent feeds input and drains both outputs in one poll loop until they end or the
 * deadline passes, then reaps the child. runProgram is the same run with a body that replaces the
 * child by a program, and makeReadOnly uses it to probe what an unprivileged user can reach.
 * Failures of the child's own setup show as exit statuses 125 to 127.
 */
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "support/child_run.h"
#include "support/forked_child.h"

namespace test_support {
namespace {

// The monotonic clock keeps the deadline in run unaffected by changes to the system's time of day.
double now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// In the child: the signal state a program gets from an interactive shell,
// whatever the test runner itself was started with.
void resetSignals(const ChildPlan& plan) {
  // Ignored signals and the signal mask both survive exec, so they must be put right here, before
  // the body starts a program.
  for (int s : {SIGINT, SIGQUIT, SIGHUP, SIGPIPE, SIGTERM, SIGCHLD})
    signal(s, SIG_DFL);
  for (int s : plan.ignored)
    signal(s, SIG_IGN);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

// In the child, last before the body: standard output moved, descriptors
// closed, limits set.
void setSurroundings(const ChildPlan& plan) {
  if (plan.output == Output::NoReader) {
    int ends[2];
    if (pipe(ends) != 0)
      _exit(125);
    // Once this last reading end is closed, a write to standard output raises SIGPIPE, or fails
    // with EPIPE if the plan has that signal ignored.
    close(ends[0]);
    dup2(ends[1], 1);
    close(ends[1]);
  } else if (plan.output == Output::Full) {
    const int fd = open("/dev/full", O_WRONLY);
    if (fd < 0)
      _exit(125);
    dup2(fd, 1);
    close(fd);
  }
  if (plan.onlyStandardDescriptors)
    close_range(3, ~0U, 0);
  for (int fd : plan.closed)
    close(fd);
  for (const Limit& limit : plan.limits) {
    const rlimit value = {static_cast<rlim_t>(limit.bytes), static_cast<rlim_t>(limit.bytes)};
    if (setrlimit(limit.resource, &value) != 0)
      _exit(125);
  }
  // The clearing comes first, or it would wipe the plan's own variables too.
  if (plan.bareEnvironment)
    clearenv();
  for (const auto& [name, value] : plan.environment)
    setenv(name.c_str(), value.c_str(), 1);
}

ChildOutcome run(const std::string& folder, const std::function<void()>& body,
                 const ChildPlan& plan) {
  ChildOutcome outcome;
  int inPipe[2], outPipe[2], errPair[2];
  // Close-on-exec keeps these descriptors out of the started program; the copies that dup2 puts on
  // 0, 1 and 2 do not carry the flag and stay open.
  if (pipe2(inPipe, O_CLOEXEC) != 0 || pipe2(outPipe, O_CLOEXEC) != 0 ||
      socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, errPair) != 0) {
    outcome.err = "test harness: no pipes";
    return outcome;
  }
  // A packet socket keeps each write to standard error apart.
  const int big = 1 << 20;
  // A packet has to fit the send buffer whole, so 1 MiB is asked for; the kernel may grant less.
  setsockopt(errPair[1], SOL_SOCKET, SO_SNDBUF, &big, sizeof big);
  setsockopt(errPair[0], SOL_SOCKET, SO_RCVBUF, &big, sizeof big);

  const pid_t pid = fork();
  if (pid == 0) {
    if (plan.inputMode == Input::Closed)
      close(0);
    else
      dup2(inPipe[0], 0);
    dup2(outPipe[1], 1);
    dup2(errPair[1], 2);
    // The parent's ends: a body that is not replaced by a program would keep
    // them open, and its standard input would never reach its end.
    close(inPipe[1]);
    close(outPipe[0]);
    close(errPair[0]);
    resetSignals(plan);
    if (chdir(folder.c_str()) != 0)
      _exit(126);
    // The file is opened after chdir, so a relative name is looked up in the child's folder.
    if (plan.inputMode == Input::File) {
      const int fd = open(plan.input.c_str(), O_RDONLY);
      if (fd < 0 || dup2(fd, 0) != 0)
        _exit(125);
      close(fd);
    }
    setSurroundings(plan);
    body();
    // For a body that returns: _exit skips the exit handlers and stdio buffers copied from the
    // parent, which would otherwise run or be written twice.
    _exit(0);
  }
  // The parent must give up the child's ends: while it held a writing end itself, the outputs
  // would never reach their end and the loop would run to the deadline.
  close(inPipe[0]);
  close(outPipe[1]);
  close(errPair[1]);
  if (pid < 0) {
    close(inPipe[1]);
    close(outPipe[0]);
    close(errPair[0]);
    outcome.err = "test harness: no fork";
    return outcome;
  }

  int inFd = inPipe[1];
  std::size_t inputDone = 0;
  if (plan.inputMode == Input::Closed || plan.inputMode == Input::File) {
    close(inFd);
    inFd = -1;
  } else {
    // A blocking write of a long input could stall the parent while the child waits for its full
    // output pipe to be read.
    fcntl(inFd, F_SETFL, O_NONBLOCK);
  }
  signal(SIGPIPE, SIG_IGN);  // the child may leave its input unread

  int outFd = outPipe[0], errFd = errPair[0];
  bool signalled = false;
  const double deadline = now() + plan.timeoutSeconds;
  std::vector<char> buffer(1 << 20);
  while (outFd >= 0 || errFd >= 0) {
    // Closing is what tells the child that its input has ended. Empty text is closed in the first
    // round; with KeptOpen the descriptor stays open until after the loop.
    if (inFd >= 0 && inputDone == plan.input.size() && plan.inputMode == Input::Text) {
      close(inFd);
      inFd = -1;
    }
    pollfd fds[3];
    int count = 0;
    if (outFd >= 0)
      fds[count++] = {outFd, POLLIN, 0};
    if (errFd >= 0)
      fds[count++] = {errFd, POLLIN, 0};
    const bool writing = inFd >= 0 && inputDone < plan.input.size();
    if (writing)
      fds[count++] = {inFd, POLLOUT, 0};
    const double left = deadline - now();
    if (left <= 0) {
      outcome.timedOut = true;
      kill(pid, SIGKILL);
      break;
    }
    // Adding 1 rounds up: with 0.4 ms left the cast gives 0, and poll waits 1 ms instead of
    // spinning. An interrupted poll leaves revents at the 0 set above, so nothing is read and the
    // next round polls again.
    if (poll(fds, static_cast<nfds_t>(count), static_cast<int>(left * 1000) + 1) < 0 &&
        errno != EINTR)
      break;
    for (int i = 0; i < count; ++i) {
      // poll reports a hang-up without being asked, so an output whose writers are gone also gets
      // past this test, and its read then returns 0.
      if (fds[i].revents == 0)
        continue;
      if (fds[i].fd == inFd) {
        const ssize_t n =
            ::write(inFd, plan.input.data() + inputDone, plan.input.size() - inputDone);
        if (n > 0)
          inputDone += static_cast<std::size_t>(n);
        // On an error such as EPIPE the rest of the input counts as done, so the descriptor is not
        // polled for writing again.
        if (n < 0 && errno != EAGAIN)
          inputDone = plan.input.size();
      } else if (fds[i].fd == outFd) {
        const ssize_t n = ::read(outFd, buffer.data(), buffer.size());
        if (n <= 0) {
          close(outFd);
          outFd = -1;
        } else {
          outcome.out.append(buffer.data(), static_cast<std::size_t>(n));
        }
      } else if (fds[i].fd == errFd) {
        const ssize_t n = recv(errFd, buffer.data(), buffer.size(), 0);
        if (n <= 0) {
          close(errFd);
          errFd = -1;
        } else {
          outcome.err.append(buffer.data(), static_cast<std::size_t>(n));
          // One recv takes one packet, so two writes count as 2 even when both were already
          // waiting.
          ++outcome.errWrites;
        }
      }
    }
    // The whole output so far is searched, so a trigger split between two reads is still found.
    // The flag sends the signals only once.
    if (!signalled && !plan.trigger.empty() &&
        outcome.out.find(plan.trigger) != std::string::npos) {
      for (int s : plan.signals)
        kill(pid, s);
      signalled = true;
    }
  }
  if (inFd >= 0)
    close(inFd);
  if (outFd >= 0)
    close(outFd);
  if (errFd >= 0)
    close(errFd);
  int status = 0;
  // A wait broken off by a signal is repeated, since status is filled in only when the child has
  // been reaped.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status))
    outcome.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status))
    outcome.termSignal = WTERMSIG(status);
  return outcome;
}

}  // namespace

ChildOutcome runChild(const std::string& folder, const std::function<void()>& body,
                      const ChildPlan& plan) {
  return run(folder, body, plan);
}

ChildOutcome runProgram(const std::vector<std::string>& argv, const std::string& folder,
                        const ChildPlan& plan) {
  return run(
      folder,
      [&argv] {
        std::vector<char*> args;
        for (const std::string& a : argv)
          args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        // execvp needs the null pointer at the end of the list and returns only on failure; 127 is
        // also the shell's status for a command not found.
        execvp(args[0], args.data());
        _exit(127);
      },
      plan);
}

ReadOnlyRun makeReadOnly(TempFolder& folder, const std::string& name, const std::string& program) {
  ReadOnlyRun run;
  chmod(folder.file(name).c_str(), 0444);
  if (geteuid() != 0) {
    run.possible = true;
    run.way = "mode 444";
    return run;
  }
  const std::vector<std::string> setpriv = {"setpriv", "--reuid=65534", "--regid=65534",
                                            "--clear-groups", "--"};
  // The unprivileged user must reach the program (a checkout under a 0700
  // folder is out of its reach) and the run's folder.
  std::vector<std::string> probe = setpriv;
  // The program's path is passed as $0 of the small script, so it needs no quoting inside it.
  // runProgram starts the probe in the folder, which makes "." the folder to be tested.
  probe.insert(probe.end(), {"/bin/sh", "-c", "test -x \"$0\" && test -w .", program});
  const ChildOutcome check = runProgram(probe, folder.path());
  if (check.exitStatus == 0) {
    run.possible = true;
    run.way = "mode 444, run as user 65534 through setpriv";
    run.prefix = setpriv;
    return run;
  }
  // Only root gets this far, when the probe failed. The prefix stays empty, because the file
  // itself now refuses writing.
  if (folder.makeImmutable(name)) {
    run.possible = true;
    run.way = "immutable attribute (chattr +i)";
    return run;
  }
  run.way = "running as root, setpriv cannot reach " + program +
            " as user 65534, and the file system has no immutable attribute";
  return run;
}

const System kSystem = System::Posix;

// Nothing is opened, so handle_ stays null and held() returns false.
UnsharedHold::UnsharedHold(const std::string&) {}

UnsharedHold::~UnsharedHold() = default;

}  // namespace test_support
