// tensorstate-mohr as a whole process: what it reads, writes and leaves, its
// failures against the main program's, its arguments, and a solver that does
// not converge.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "mohr_table.h"
#include "support/child_run.h"
#include "support/diagnostic.h"
#include "support/input_text.h"

namespace {

using test_support::ChildOutcome;
using test_support::ChildPlan;
using test_support::Input;
using test_support::TempFolder;

// Both paths are string macros set by the build. The main program is run only by the bad-input
// tests, as the standard for status and diagnostic.
const std::string kMohr = MOHR_EXE;
const std::string kMain = TENSORSTATE_EXE;

// An input of the given case type, lines 1 to `lines`, with line `at`
// (1-based) replaced when `at` is not 0.
std::string input(int caseType, int lines = 18, int at = 0, const std::string& replaced = "") {
  // Only one line can be swapped per call, and a smaller count of lines cuts the file short. With
  // these rows, input(1, 18, 11, "20 thirty 0") spoils the second tensor row and leaves the others
  // as they are.
  return test_support::inputText(caseType, {"50 20 -10", "20 30 0", "-10 0 40"}, lines, at,
                                 replaced);
}

// Runs with the folder as its directory and standard input closed. The arguments go after all the
// words of the target command, so they reach the program itself.
ChildOutcome runIn(const std::string& program, const TempFolder& folder,
                   const std::vector<std::string>& args = {}) {
  std::vector<std::string> argv = test_support::targetCommand(program);
  argv.insert(argv.end(), args.begin(), args.end());
  ChildPlan plan;
  plan.inputMode = Input::Closed;
  return test_support::runProgram(argv, folder.path(), plan);
}

// Text without a line feed comes back whole, since find then gives npos and substr takes
// everything.
std::string firstLine(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

// The diagnostic with the folder's path taken out, to compare two runs.
std::string withoutFolder(const std::string& line, const TempFolder& folder) {
  std::string result = line;
  // The two programs run in different temporary folders, so a diagnostic that names the file would
  // differ by its path alone. Just the first occurrence is replaced, and a line without the path
  // is returned unchanged.
  const auto at = result.find(folder.path());
  if (at != std::string::npos)
    result.replace(at, folder.path().size(), "<folder>");
  return result;
}

struct BadInput {
  const char* what;
  // Kept apart from the text, because a missing file and an empty one are different inputs; when
  // false, datos is not used.
  bool present;
  std::string datos;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of the struct. A
// failing row is then reported by its description.
void PrintTo(const BadInput& c, std::ostream* os) {
  *os << c.what;
}

class BadInputs : public testing::TestWithParam<BadInput> {};

// The same reader: the same status and diagnostic as the main program, and
// nothing written or touched.
TEST_P(BadInputs, FailLikeTheMainProgramAndLeaveEverythingAlone) {
  const BadInput& c = GetParam();
  // One folder for each program, so that the checks on files left behind see the work of the
  // companion alone.
  TempFolder mainFolder;
  TempFolder mohrFolder;
  if (c.present) {
    mainFolder.write("DATOS.DAT", c.datos);
    mohrFolder.write("DATOS.DAT", c.datos);
  }
  const ChildOutcome main = runIn(kMain, mainFolder);
  const ChildOutcome mohr = runIn(kMohr, mohrFolder);
  // Without this, an input that both programs accept would pass the comparison below with two
  // equal zeros.
  ASSERT_NE(main.exitStatus, 0);
  EXPECT_EQ(mohr.exitStatus, main.exitStatus);
  // The comparison stops at the first line, so whatever follows it on standard error may differ
  // between the programs.
  EXPECT_EQ(withoutFolder(firstLine(mohr.err), mohrFolder),
            withoutFolder(firstLine(main.err), mainFolder));
  EXPECT_EQ(mohr.out, "");
  EXPECT_FALSE(mohrFolder.exists("RESULTS.DAT"));
  EXPECT_FALSE(mohrFolder.exists("MOHR.SVG"));
  if (c.present) {
    EXPECT_EQ(mohrFolder.read("DATOS.DAT"), c.datos);
  }
}

// Each row but the first is a file that exists and breaks at a different point of the reading,
// from the case type to the end of the data.
INSTANTIATE_TEST_SUITE_P(
    Table, BadInputs,
    testing::Values(BadInput{"no DATOS.DAT", false, ""}, BadInput{"case type 7", true, input(7)},
                    BadInput{"a word in the tensor", true, input(1, 18, 11, "20 thirty 0")},
                    BadInput{"ends in the tensor", true, input(1, 11)},
                    BadInput{"ends before E and nu", true, input(3, 17)},
                    BadInput{"two signs in a direction", true, input(2, 18, 14, "1 +-1 1")},
                    BadInput{"units never closed", true, input(1, 18, 8, "'kN/m2")}));

TEST(GoodRun, WritesThePictureAndTheTableOnly) {
  TempFolder folder;
  const std::string datos = input(3);
  folder.write("DATOS.DAT", datos);
  // If the program wrote over the old file without cutting it, part of these 100000 letters would
  // remain after the new closing tag.
  folder.write("MOHR.SVG", std::string(100000, 'x'));  // an older, longer picture
  const ChildOutcome run = runIn(kMohr, folder);
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(folder.read("DATOS.DAT"), datos);
  auto entries = folder.entries();
  std::sort(entries.begin(), entries.end());
  // The whole listing is compared, so a leftover temporary file or a RESULTS.DAT fails too. It is
  // sorted first because the expected list is in alphabetical order.
  EXPECT_EQ(entries, (std::vector<std::string>{"DATOS.DAT", "MOHR.SVG"}));
  const std::string svg = folder.read("MOHR.SVG");
  EXPECT_TRUE(svg.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << svg.substr(0, 80);
  EXPECT_TRUE(svg.ends_with("</svg>\r\n"));
  // Searches from the closing tag on, since the letter x may well occur in the drawing itself.
  EXPECT_EQ(svg.find('x', svg.find("</svg>")), std::string::npos);
  const auto panels = mohr_test::parseTable(run.out);
  // Must be an ASSERT: the lines below index both panels.
  ASSERT_EQ(panels.size(), 2u) << run.out;
  EXPECT_EQ(panels[0].title, "ESFUERZOS (MPa)");
  EXPECT_EQ(panels[1].title, "DEFORMACIONES (no units)");
  EXPECT_EQ(panels[0].rows.at("P1"), std::vector<std::string>{"65.28918"});
  // The mean is a third of the trace, (50 + 30 + 40) / 3 = 40, and I3 below is the determinant,
  // 50*1200 - 20*800 - 10*300 = 41000. A change to the default tensor rows changes these expected
  // values.
  EXPECT_EQ(panels[0].rows.at("mean = octahedral normal stress"), std::vector<std::string>{"40"});
  EXPECT_EQ(panels[0].rows.at("I3"), std::vector<std::string>{"41000"});
  EXPECT_EQ(panels[0].rows.at("shear modulus G"), std::vector<std::string>{"76923.08"});
  EXPECT_EQ(panels[1].rows.count("volumetric strain"), 1u);
  EXPECT_EQ(panels[1].rows.count("von Mises stress"), 0u);
}

TEST(GoodRun, PanelsPerCaseType) {
  // Indexed by case type less one. Types 3 and 4 give the same two panels in opposite order, and
  // the comparison of titles holds that order.
  const std::vector<std::string> expected[] = {{"ESFUERZOS (MPa)"},
                                               {"DEFORMACIONES (no units)"},
                                               {"ESFUERZOS (MPa)", "DEFORMACIONES (no units)"},
                                               {"DEFORMACIONES (no units)", "ESFUERZOS (MPa)"}};
  for (int caseType = 1; caseType <= 4; ++caseType) {
    TempFolder folder;
    folder.write("DATOS.DAT", input(caseType));
    const ChildOutcome run = runIn(kMohr, folder);
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    std::vector<std::string> titles;
    for (const auto& panel : mohr_test::parseTable(run.out))
      titles.push_back(panel.title);
    EXPECT_EQ(titles, expected[caseType - 1]) << caseType;
    // One panel group per tensor.
    const std::string svg = folder.read("MOHR.SVG");
    std::size_t groups = 0;
    // The closing quote is part of the pattern, so a class name that merely begins with panel is
    // not counted. Each search starts one past the last match, or it would find the same group for
    // ever.
    for (auto at = svg.find("<g class=\"panel\""); at != std::string::npos;
         at = svg.find("<g class=\"panel\"", at + 1))
      ++groups;
    EXPECT_EQ(groups, expected[caseType - 1].size()) << caseType;
  }
}

// A NaN above the diagonal is never rotated: 50 sweeps, no convergence. The
// program neither waits nor runs anything, and names the cause in both
// outputs: the NaN, not the solver.
TEST(GoodRun, SolverThatDoesNotConvergeIsShownWithoutAPause) {
  TempFolder folder;
  std::string datos = input(1, 18, 10, "1 nan 0");
  // The input helper replaces a single line, so the symmetric entry in the second row is changed
  // in the text. Both NaNs are then in place: rows 1 nan 0 and nan 1 0. The old and new rows are
  // seven characters long, so nothing after them moves.
  datos.replace(datos.find("20 30 0"), 7, "nan 1 0");
  folder.write("DATOS.DAT", datos);
  ChildPlan plan;
  plan.inputMode = Input::KeptOpen;  // a pause would wait here
  // Were the program to hand its input to a shell, this line would create the file RAN, whose
  // absence is checked below.
  plan.input = "touch RAN\n";
  // Called directly because runIn closes the input, and with closed input a pause could end at
  // once and go unseen.
  const ChildOutcome run =
      test_support::runProgram(test_support::targetCommand(kMohr), folder.path(), plan);
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_FALSE(run.timedOut);
  EXPECT_FALSE(folder.exists("RAN"));
  EXPECT_EQ(run.out.find("too many iterations"), std::string::npos);
  const auto panels = mohr_test::parseTable(run.out);
  ASSERT_EQ(panels.size(), 1u);
  EXPECT_TRUE(panels[0].notFinite) << run.out;
  EXPECT_FALSE(panels[0].notConverged) << run.out;
  // The finite value 40, the third diagonal entry, is still shown as the largest.
  EXPECT_EQ(panels[0].rows.at("P1"), std::vector<std::string>{"40"});
  const std::string svg = folder.read("MOHR.SVG");
  EXPECT_NE(svg.find("is not a finite number"), std::string::npos);
  EXPECT_EQ(svg.find("did not converge"), std::string::npos);
}

struct PictureFailure {
  // More than a label: the test body compares this text to choose how to block the picture, and
  // any unknown text takes the read-only branch. Rename a row and its branch together.
  const char* what;
  int status;
  const char* message;
};

void PrintTo(const PictureFailure& c, std::ostream* os) {
  *os << c.what;
}

class PictureFailures : public testing::TestWithParam<PictureFailure> {};

TEST_P(PictureFailures, EndTheRunInTheMainProgramsForm) {
  const PictureFailure& c = GetParam();
  TempFolder folder;
  const std::string datos = input(1);
  folder.write("DATOS.DAT", datos);
  std::vector<std::string> prefix;
  const std::string what = c.what;
  if (what == "a folder") {
    // A directory cannot be opened for writing, not even by root, so this row needs no change of
    // user.
    ASSERT_EQ(mkdir(folder.file("MOHR.SVG").c_str(), 0755), 0);
  } else if (what == "a full disk") {
    // Linux lets /dev/full be opened but fails each write for lack of space. The error therefore
    // comes from writing, with status 38, and not from opening, with status 9.
    ASSERT_EQ(symlink("/dev/full", folder.file("MOHR.SVG").c_str()), 0);
  } else {
    folder.write("MOHR.SVG", "old picture");
    // Root ignores permission bits, so the helper may return words that must precede the command,
    // or report that no such run is possible here.
    const auto readOnly = test_support::makeReadOnly(folder, "MOHR.SVG", kMohr);
    if (!readOnly.possible)
      GTEST_SKIP() << readOnly.way;
    prefix = readOnly.prefix;
  }
  std::vector<std::string> argv = prefix;
  for (const std::string& word : test_support::targetCommand(kMohr))
    argv.push_back(word);
  ChildPlan plan;
  plan.inputMode = Input::Closed;
  const ChildOutcome run = test_support::runProgram(argv, folder.path(), plan);
  // The full text expected is the message, then the unit, then the path, as in "error during
  // write, unit 3, file" followed by the path of MOHR.SVG.
  test_support::expectDiagnostic(
      run, c.status, std::string(c.message) + ", unit 3, file " + folder.file("MOHR.SVG"));
  EXPECT_EQ(folder.read("DATOS.DAT"), datos);
  EXPECT_FALSE(folder.exists("RESULTS.DAT"));
  if (what == "read-only") {
    // A refused open must leave the earlier picture whole, neither emptied nor removed.
    EXPECT_EQ(folder.read("MOHR.SVG"), "old picture");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, PictureFailures,
    testing::Values(PictureFailure{"a folder", 9, "permission to access file denied"},
                    PictureFailure{"a full disk", 38, "error during write"},
                    PictureFailure{"read-only", 9, "permission to access file denied"}));

struct Arguments {
  const char* what;
  std::vector<std::string> args;
  int status;
  // Compared as a beginning, like stderrStart; an empty string begins any text and so sets no
  // condition on that stream.
  const char* stdoutStart;
  std::string stderrStart;
};

void PrintTo(const Arguments& c, std::ostream* os) {
  *os << c.what;
}

class CommandLine : public testing::TestWithParam<Arguments> {};

TEST_P(CommandLine, HelpFolderAndWrongArguments) {
  const Arguments& c = GetParam();
  TempFolder folder;
  ASSERT_EQ(mkdir(folder.file("case").c_str(), 0755), 0);
  folder.write("case/DATOS.DAT", input(1));
  const ChildOutcome run = runIn(kMohr, folder, c.args);
  EXPECT_EQ(run.exitStatus, c.status) << run.err;
  EXPECT_TRUE(run.out.starts_with(c.stdoutStart)) << run.out;
  EXPECT_TRUE(run.err.starts_with(c.stderrStart)) << run.err;
  // Status 0 alone is not enough, because the help row also ends with 0 and draws nothing. A
  // picture is expected only when the folder was named as well.
  const bool ranInCase =
      c.status == 0 && std::find(c.args.begin(), c.args.end(), "case") != c.args.end();
  EXPECT_EQ(folder.exists("case/MOHR.SVG"), ranInCase);
  // The output belongs in the folder named, not in the one the program was started from.
  EXPECT_FALSE(folder.exists("MOHR.SVG"));
}

// The long names follow from the 511 characters: the words before the name take 34, which leaves
// 477. A name of 477 fits whole, while one of 478 keeps 474 and gets three dots, again 477.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLine,
    testing::Values(
        Arguments{"help", {"--help"}, 0, "Usage: tensorstate-mohr [--json] [--plane xy|yz|zx]", ""},
        Arguments{"a folder", {"case"}, 0, "ESFUERZOS (MPa)\n", ""},
        Arguments{"JSON", {"--json", "case"}, 0, "{\"panels\": [\n", ""},
        Arguments{"JSON after the folder", {"case", "--json"}, 0, "{\"panels\": [\n", ""},
        Arguments{"JSON twice",
                  {"--json", "--json", "case"},
                  2,
                  "",
                  "tensorstate-mohr: unknown option: --json\nUsage: tensorstate-mohr"},
        Arguments{"two folders",
                  {"case", "case"},
                  2,
                  "",
                  "tensorstate-mohr: more than one argument: case\nUsage: tensorstate-mohr"},
        Arguments{"unknown option",
                  {"-x"},
                  2,
                  "",
                  "tensorstate-mohr: unknown option: -x\nUsage: tensorstate-mohr"},
        Arguments{"missing folder",
                  {"nowhere"},
                  2,
                  "",
                  "tensorstate-mohr: no such folder: nowhere\nUsage: tensorstate-mohr"},
        Arguments{"a file, not a folder",
                  {"case/DATOS.DAT"},
                  2,
                  "",
                  "tensorstate-mohr: not a folder: case/DATOS.DAT\nUsage: tensorstate-mohr"},
        // The message keeps 511 characters and its LF: a long name is cut
        // with an ellipsis, never left out.
        Arguments{"a long missing folder",
                  {std::string(600, 'n')},
                  2,
                  "",
                  "tensorstate-mohr: no such folder: " + std::string(474, 'n') +
                      "...\nUsage: tensorstate-mohr"},
        // Exactly as long as the room for it: whole; one character more: cut.
        Arguments{"a missing folder as long as the room",
                  {std::string(477, 'n')},
                  2,
                  "",
                  "tensorstate-mohr: no such folder: " + std::string(477, 'n') +
                      "\nUsage: tensorstate-mohr"},
        Arguments{"a missing folder one longer than the room",
                  {std::string(478, 'n')},
                  2,
                  "",
                  "tensorstate-mohr: no such folder: " + std::string(474, 'n') +
                      "...\nUsage: tensorstate-mohr"},
        Arguments{"no argument, no DATOS.DAT here", {}, 29, "", "textio: severe (29)"}));

// A folder the user may not enter is told apart from a missing one. As root,
// which enters any folder, the run is made as an unprivileged user.
TEST(CommandLine, FolderThatCannotBeEntered) {
  TempFolder folder;
  ASSERT_EQ(mkdir(folder.file("locked").c_str(), 0755), 0);
  folder.write("locked/DATOS.DAT", input(1));
  // This file exists only to ask the helper for a command prefix that runs as a user bound by
  // permissions.
  folder.write("probe", "");
  const auto asOther = test_support::makeReadOnly(folder, "probe", kMohr);
  // Root with an empty prefix would still run as root and enter the closed folder, so that case is
  // skipped too.
  if (!asOther.possible || (geteuid() == 0 && asOther.prefix.empty()))
    GTEST_SKIP() << "no user here to whom a folder can be closed: " << asOther.way;
  // Closed only after its input is written, since an ordinary user could no longer create a file
  // in it.
  ASSERT_EQ(chmod(folder.file("locked").c_str(), 0), 0);
  std::vector<std::string> argv = asOther.prefix;
  for (const std::string& word : test_support::targetCommand(kMohr))
    argv.push_back(word);
  argv.push_back("locked");
  ChildPlan plan;
  plan.inputMode = Input::Closed;
  const ChildOutcome run = test_support::runProgram(argv, folder.path(), plan);
  // Reopened before any check, so that the lookup inside it below works and the temporary folder
  // can be cleared away.
  chmod(folder.file("locked").c_str(), 0755);
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_TRUE(run.err.starts_with("tensorstate-mohr: cannot enter: locked\nUsage:")) << run.err;
  EXPECT_FALSE(folder.exists("locked/MOHR.SVG"));
}

}  // namespace
