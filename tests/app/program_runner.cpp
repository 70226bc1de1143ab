/*
 * Runs the program under test once as a child process and collects what it leaves behind. The
 * child's standard streams are files placed beside its working folder, so they never mix with the
 * files it makes there. Everything is read back after the wait, and the whole temporary tree is
 * deleted last.
 */
#include "program_runner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

extern char** environ;

namespace testing_support {

RunOutcome runProgram(const std::string* datos, const std::string& input) {
  namespace fs = std::filesystem;
  // mkdtemp overwrites the six X's in place, so this string cannot be const.
  std::string pattern = (fs::temp_directory_path() / "tensorstate-run-XXXXXX").string();
  const std::string base = mkdtemp(pattern.data());
  // The run's folder holds nothing but what the test and the program put there.
  const std::string dir = base + "/run";
  fs::create_directory(dir);
  if (datos != nullptr) {
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the child starts.
    std::ofstream(dir + "/DATOS.DAT", std::ios::binary) << *datos;
  }
  const std::string inputPath = base + "/stdin";
  const std::string outPath = base + "/stdout";
  const std::string errPath = base + "/stderr";
  std::ofstream(inputPath, std::ios::binary) << input;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, inputPath.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT, 0644);
  // File actions run in the order they were added, and the program is executed after them, so a
  // relative program path would be looked up from this folder.
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  const std::vector<std::string> command = textio_test::targetCommand(TENSORSTATE_EXE);
  // These pointers lead into the strings of `command`, which must stay alive and unchanged until
  // the spawn.
  std::vector<char*> argv;
  for (const std::string& word : command)
    argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  RunOutcome outcome;
  // A search of PATH, for an emulator named without its folder.
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal fails this check and keeps the -1, as does one that could not be
    // spawned.
    if (WIFEXITED(status))
      outcome.exitStatus = WEXITSTATUS(status);
  }
  posix_spawn_file_actions_destroy(&actions);

  outcome.stdoutText = readFile(outPath);
  outcome.stderrText = readFile(errPath);
  outcome.reportExists = fs::exists(dir + "/RESULTS.DAT");
  outcome.report = readFile(dir + "/RESULTS.DAT");
  outcome.datos = readFile(dir + "/DATOS.DAT");
  fs::remove_all(base);
  return outcome;
}

}  // namespace testing_support
