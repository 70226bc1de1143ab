/*
 * Runs the program under test once in a new scratch folder and gathers what it left behind. The
 * input file is written before the run, the files are read back after it, and the outcome holds
 * copies because the folder goes when the function returns.
 */
#include "support/program_run.h"

#include <cstdlib>
#include <sstream>

#include "support/temp_folder.h"

namespace test_support {

std::vector<std::string> programCommand() {
  // Another build of the program, started by these words (split at blanks),
  // when TENSORSTATE_PROGRAM names one: the WebAssembly build under node.
  const char* other = std::getenv("TENSORSTATE_PROGRAM");
  // A variable set to nothing counts as unset.
  if (other == nullptr || *other == '\0')
    return targetCommand(TENSORSTATE_EXE);
  std::vector<std::string> words;
  std::istringstream text(other);
  for (std::string word; text >> word;)
    words.push_back(word);
  return words;
}

RunOutcome runTensorstate(const std::string* datos, const std::string& input) {
  const TempFolder folder;
  if (datos != nullptr)
    folder.write("DATOS.DAT", *datos);
  ChildPlan plan;
  plan.input = input;
  const ChildOutcome run = runProgram(programCommand(), folder.path(), plan);
  RunOutcome outcome;
  outcome.exitStatus = run.exitStatus;
  outcome.stdoutText = run.out;
  outcome.stderrText = run.err;
  // Asked separately, since reading a missing file gives the same empty string as reading an empty
  // one.
  outcome.reportExists = folder.exists("RESULTS.DAT");
  outcome.report = folder.read("RESULTS.DAT");
  outcome.datos = folder.read("DATOS.DAT");
  outcome.folder = folder.path();
  outcome.inputPath = folder.file("DATOS.DAT");
  return outcome;
}

}  // namespace test_support
