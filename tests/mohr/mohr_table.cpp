#include "mohr_table.h"

#include <charconv>
#include <limits>
#include <sstream>

namespace mohr_test {

std::vector<PanelTable> parseTable(const std::string& text) {
  std::vector<PanelTable> panels;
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
    // "  label" up to column 32, then the values.
    std::string label = line.substr(2, line.size() < 32 ? std::string::npos : 30);
    while (!label.empty() && label.back() == ' ')
      label.pop_back();
    while (!label.empty() && label.front() == ' ')
      label.erase(0, 1);
    if (label == "direction")
      label = lastPrincipal + " direction";
    else if (label.size() == 2 && label[0] == 'P')
      lastPrincipal = label;
    std::istringstream values(line.size() > 32 ? line.substr(32) : "");
    std::vector<std::string> tokens;
    for (std::string token; values >> token;)
      tokens.push_back(token);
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
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
  }
  return true;
}

}  // namespace mohr_test
