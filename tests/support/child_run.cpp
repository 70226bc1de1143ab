/*
 * String helpers for tests that start programs and check what they wrote. targetCommand gives the
 * words of an argument vector, and shellCommand turns such words into one string for a shell. The
 * splitters cut captured output into records or lines for comparison, and the example functions
 * read their files anew on each call.
 */
#include "support/child_run.h"

namespace test_support {

std::vector<std::string> targetCommand(const std::string& program) {
  std::vector<std::string> words;
  const std::string launcher = TENSORSTATE_LAUNCHER;
  std::size_t start = 0;
  while (start < launcher.size()) {
    std::size_t end = launcher.find(' ', start);
    if (end == std::string::npos)
      end = launcher.size();
    // Adjacent blanks give no empty words: "a  b" yields "a" and "b". An empty launcher leaves the
    // program alone.
    if (end > start)
      words.push_back(launcher.substr(start, end - start));
    start = end + 1;
  }
  words.push_back(program);
  return words;
}

std::string shellCommand(const std::vector<std::string>& words) {
  std::string command;
  for (const std::string& word : words) {
    if (!command.empty())
      command += ' ';
    command += '\'';
    for (char c : word) {
      // Nothing can be escaped inside single quotes, so the quote closes the string, adds an
      // escaped quote and opens it again: it's becomes 'it'\''s'.
      if (c == '\'')
        command += "'\\''";
      else
        command += c;
    }
    command += '\'';
  }
  return command;
}

std::vector<std::string> splitRecords(const std::string& report) {
  std::vector<std::string> records;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = report.find("\r\n", start);
    if (end == std::string::npos)
      break;
    records.push_back(report.substr(start, end - start));
    start = end + 2;
  }
  // "A\r\nB" gives A and B, while "A\r\n" gives only A, with no empty record at the end.
  if (start < report.size())
    records.push_back(report.substr(start));
  return records;
}

bool allRecordsEndInCrLf(const std::string& report) {
  if (report.size() < 2 || report.compare(report.size() - 2, 2, "\r\n") != 0)
    return false;
  for (std::size_t i = 0; i < report.size(); ++i) {
    if (report[i] == '\r' && (i + 1 == report.size() || report[i + 1] != '\n'))
      return false;
    if (report[i] == '\n' && (i == 0 || report[i - 1] != '\r'))
      return false;
  }
  return true;
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // "a\n\nb\n" gives "a", "" and "b": inner empty lines count, but the final LF starts no further
  // line.
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos)
      end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::string exampleInput() {
  return readFile(EXAMPLES_DIR "/stress-to-strain/DATOS.DAT");
}

std::string exampleReport() {
  return readFile(EXAMPLES_DIR "/stress-to-strain/RESULTS.DAT");
}

}  // namespace test_support
