// For every input folder given (the reference cases, the examples, the golden
// inputs), the values tensorstate-mohr shows, put through the report's own
// field formatting, are the fields of the report tensorstate writes for the
// same input: the first direction's normal and shear parts, the three
// principal values and the maximum shear, in every pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "mohr_table.h"
#include "support/child_run.h"
#include "textio/writers/fixed_layout_writer.h"
#include "textio/writers/free_format_writer.h"

namespace {

namespace fs = std::filesystem;
using test_support::ChildOutcome;
using test_support::ChildPlan;
using test_support::TempFolder;

using textio::RecordItem;

RecordItem text(const std::string& t) {
  return RecordItem::ofText(t.data(), static_cast<int>(t.size()));
}

RecordItem real(float x) {
  return RecordItem::ofReal(x);
}

void keepRecord(void* context, const char* bytes, int length) {
  static_cast<std::vector<std::string>*>(context)->emplace_back(bytes,
                                                                static_cast<std::size_t>(length));
}

// The record the free-format writer makes of these items.
std::string freeRecord(std::initializer_list<RecordItem> items) {
  std::vector<std::string> records;
  textio::buildFreeFormatRecords(items.begin(), static_cast<int>(items.size()), keepRecord,
                                 &records);
  return records.size() == 1 ? records[0] : "(not one record)";
}

std::string fixedPoint(float x, int w, int d) {
  char field[64];
  textio::formatFixedPoint(x, w, d, field);
  return std::string(field, static_cast<std::size_t>(w));
}

// The records of each pass: from its first-direction title to the next.
std::vector<std::vector<std::string>> passes(const std::vector<std::string>& records) {
  std::vector<std::vector<std::string>> result;
  for (const std::string& r : records) {
    if (r == " VECTOR NORMAL AL PLANO n" || r == " VECTOR DIRECCI\xD3N e")
      result.emplace_back();
    if (!result.empty())
      result.back().push_back(r);
  }
  return result;
}

const std::string* findRecord(const std::vector<std::string>& pass, const std::string& start) {
  for (const std::string& r : pass)
    if (r.starts_with(start))
      return &r;
  return nullptr;
}

// The report's float where the row shows it, else the row's own value, which
// then prints as the report's field does.
float value(const mohr_test::PrintedPanel& panel, const std::string& label) {
  const auto row = panel.rows.find(label);
  const auto report = panel.report.find(label);
  float v = 0.0f;
  if (report != panel.report.end()) {
    if (!mohr_test::valueOf(report->second, v))
      ADD_FAILURE() << "no report value for " << label;
    return v;
  }
  if (row == panel.rows.end() || row->second.size() != 1 || !mohr_test::valueOf(row->second[0], v))
    ADD_FAILURE() << "no value for " << label;
  return v;
}

// The units label as the report writes it: the 10 characters as read.
std::string unitsField(const std::vector<std::string>& pass) {
  const std::string* record = findRecord(pass, " Vector Esfuerzo ");
  return record != nullptr ? record->substr(17, 10) : std::string(10, ' ');
}

// The folder's RESULTS.DAT is the report tensorstate writes for its input:
// the reference cases', the golden and the examples' tests hold it byte for
// byte, so the companion alone runs here.
void compareCase(const fs::path& folder) {
  SCOPED_TRACE(folder.string());
  TempFolder mohrRun;
  mohrRun.write("DATOS.DAT", test_support::readFile((folder / "DATOS.DAT").string()));
  const ChildOutcome mohr =
      test_support::runProgram(test_support::targetCommand(MOHR_EXE), mohrRun.path(), ChildPlan{});
  ASSERT_EQ(mohr.exitStatus, 0) << mohr.err;
  const auto records =
      test_support::splitRecords(test_support::readFile((folder / "RESULTS.DAT").string()));
  const auto reportPasses = passes(records);
  const auto panels = mohr_test::parseTable(mohr.out);
  ASSERT_EQ(panels.size(), reportPasses.size()) << mohr.out;
  for (std::size_t i = 0; i < panels.size(); ++i) {
    SCOPED_TRACE("pass " + std::to_string(i + 1));
    const auto& pass = reportPasses[i];
    const auto& panel = panels[i];
    const bool stress = pass[0] == " VECTOR NORMAL AL PLANO n";
    EXPECT_EQ(panel.title.starts_with("ESFUERZOS"), stress);
    const std::string units = unitsField(pass);
    const float normal = value(panel, "first direction: normal");
    // A strain's shears are the tensor ones (gamma/2), as the report's.
    const float shear =
        value(panel, stress ? "first direction: shear" : "first direction: shear, tensor");
    const float maximum =
        value(panel, stress ? "maximum shear (P1-P3)/2" : "maximum shear, tensor (P1-P3)/2");
    std::vector<std::string> expected;
    std::vector<const std::string*> got;
    if (stress) {
      expected = {
          freeRecord({text("SIGMA n="), real(normal), text(units)}),
          freeRecord({text("TAO n="), real(shear), text(units)}),
          freeRecord({text("ESFUERZO"), text(" CORTARTE MAX"), real(maximum), text(units)})};
      got = {findRecord(pass, " SIGMA n="), findRecord(pass, " TAO n="),
             findRecord(pass, " ESFUERZO CORTARTE MAX")};
    } else {
      expected = {
          freeRecord({text("DEF NORMAL="), real(normal)}),
          freeRecord({text("ETHETA="), real(shear), text(";  GAMMA="), real(shear + shear)}),
          freeRecord({text("DEFORMACI\xD3N"), text(" ANGULAR MAX"), real(maximum)})};
      got = {findRecord(pass, " DEF NORMAL="), findRecord(pass, " ETHETA="),
             findRecord(pass, " DEFORMACI\xD3N ANGULAR MAX")};
    }
    for (std::size_t k = 0; k < expected.size(); ++k) {
      ASSERT_NE(got[k], nullptr) << expected[k];
      EXPECT_EQ(*got[k], expected[k]);
    }
    // The principal lines follow the title; the layout is the strain one
    // exactly when the pass's wording is.
    std::size_t title = 0;
    while (title < pass.size() && !pass[title].ends_with(" PRINCIPALES ORDENADOS"))
      ++title;
    ASSERT_LT(title + 3, pass.size());
    for (int k = 0; k < 3; ++k) {
      const std::string name = "P" + std::to_string(k + 1);
      const float p = value(panel, name);
      EXPECT_EQ(pass[title + 1 + k].substr(0, 10), fixedPoint(p, 10, stress ? 4 : 7)) << name;
    }
  }
}

TEST(ReferenceCases, TheCompanionShowsTheReportsFloats) {
  int compared = 0;
  for (const char* dir : {REFERENCE_DIRS}) {
    if (dir[0] == '\0' || !fs::is_directory(dir))
      continue;
    std::vector<fs::path> folders;
    for (const auto& entry : fs::directory_iterator(dir))
      if (fs::exists(entry.path() / "DATOS.DAT"))
        folders.push_back(entry.path());
    std::sort(folders.begin(), folders.end());
    for (const fs::path& folder : folders) {
      compareCase(folder);
      ++compared;
    }
  }
  EXPECT_GT(compared, 0);
}

}  // namespace
