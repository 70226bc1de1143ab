#pragma once

// The table tensorstate-mohr prints, read back: per panel its title and, for
// each label, the value texts after it.
#include <map>
#include <string>
#include <vector>

namespace mohr_test {

struct PanelTable {
  std::string title;
  bool notConverged = false;
  // "P1", "P1 direction", ..., "first direction: normal", ...
  std::map<std::string, std::vector<std::string>> rows;
};

std::vector<PanelTable> parseTable(const std::string& text);

// The float a value text stands for ("NaN", "Infinity", "-Infinity"
// included); false when the text is not one.
bool valueOf(const std::string& text, float& value);

}  // namespace mohr_test
