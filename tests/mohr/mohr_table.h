#pragma once

// The table tensorstate-mohr prints, read back: per panel its title and, for
// each label, the value texts after it.
#include <map>
#include <string>
#include <vector>

namespace mohr_test {

struct PrintedPanel {
  std::string title;
  bool notConverged = false;
  bool notFinite = false;  // an entry of the tensor is not a finite number
  // "P1", "P1 direction", "P1 angles to x, y, z", ..., "first direction:
  // normal", ...: the value texts, without the unit; "undefined" for a
  // quantity the state leaves undefined
  std::map<std::string, std::vector<std::string>> rows;
  // The report's value of a row that shows it ("* report: x").
  std::map<std::string, std::string> report;
};

std::vector<PrintedPanel> parseTable(const std::string& text);

// The float a value text stands for ("NaN", "Infinity", "-Infinity"
// included); false when the text is not one.
bool valueOf(const std::string& text, float& value);

}  // namespace mohr_test
