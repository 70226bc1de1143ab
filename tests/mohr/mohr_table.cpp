/*
 * Turns the printed table back into panels that tests can query by label. A line that starts
 * without a blank opens a panel, and the indented lines after it fill that panel with rows, report
 * values and flags. Numbers stay as text until valueOf converts them, so tests can compare the
 * printed digits exactly.
 */
#include "mohr_table.h"

#include <charconv>
#include <limits>
#include <sstream>

namespace mohr_test {

std::vector<PrintedPanel> parseTable(const std::string& text) {
  std::vector<PrintedPanel> panels;
  std::istringstream lines(text);
  std::string line;
  std::string lastPrincipal;
  while (std::getline(lines, line)) {
    if (line.empty())
      continue;
    if (line[0] != ' ') {
      panels.push_back({});
      panels.back().title = line;
      continue;
    }
    if (panels.empty())
      continue;
    if (line.find("did not converge") != std::string::npos) {
      panels.back().notConverged = true;
      continue;
    }
    if (line.find("is not a finite number") != std::string::npos) {
      panels.back().notFinite = true;
      continue;
    }
    // "  label", two blanks or more, the values, the unit, the report's value.
    std::size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos || line[start] == '*')
      continue;
    std::size_t gap = line.find("  ", start);
    std::string label =
        line.substr(start, gap == std::string::npos ? std::string::npos : gap - start);
    // These labels repeat under each principal value, so they get its name in front: after P1,
    // "direction" is stored as "P1 direction".
    if (label == "direction" || label == "angles to x, y, z")
      label = lastPrincipal + " " + label;
    else if (label.size() == 2 && label[0] == 'P')
      lastPrincipal = label;
    std::istringstream values(gap == std::string::npos ? "" : line.substr(gap));
    std::vector<std::string> tokens;
    float ignored = 0.0f;
    for (std::string token; values >> token;) {
      // The star ends the row's own values: one word is skipped and the next is kept as the
      // report's value.
      if (token == "*") {
        std::string word;
        values >> word >> panels.back().report[label];
        break;
      }
      // Words that are not numbers, such as the unit, are dropped here.
      if (token == "undefined" || valueOf(token, ignored))
        tokens.push_back(token);
    }
    panels.back().rows[label] = tokens;
  }
  return panels;
}

bool valueOf(const std::string& text, float& value) {
  if (text == "NaN")
    value = std::numeric_limits<float>::quiet_NaN();
  else if (text == "Infinity")
    value = std::numeric_limits<float>::infinity();
  else if (text == "-Infinity")
    value = -std::numeric_limits<float>::infinity();
  else {
    // The whole text must be used up, so "12abc" is refused although it starts with a number.
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
  }
  return true;
}

}  // namespace mohr_test
