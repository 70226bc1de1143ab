#pragma once

// The text of an input file for whole runs: five remarks, the case type, a
// remark, the units "MPa", a remark, the three tensor rows given, then the
// directions 1 1 1 and 0 0 1 and E and nu 200000 0.3, each after its remark,
// one LF-ended line each.

#include <string>
#include <vector>

namespace test_support {

// Lines 1 to `lines` of that file, with line `at` (1-based) replaced by
// `replaced` when `at` is not 0.
inline std::string inputText(int caseType, const std::string (&tensorRows)[3], int lines = 18,
                             int at = 0, const std::string& replaced = "") {
  std::vector<std::string> text = {
      "remark", "remark", "remark", "remark",      "remark",      std::to_string(caseType),
      "remark", "MPa",    "remark", tensorRows[0], tensorRows[1], tensorRows[2],
      "remark", "1 1 1",  "remark", "0 0 1",       "remark",      "200000 0.3"};
  if (at != 0)
    text[at - 1] = replaced;
  std::string datos;
  for (int i = 0; i < lines; ++i)
    datos += text[i] + "\n";
  return datos;
}

}  // namespace test_support
