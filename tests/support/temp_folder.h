#pragma once

// The one scratch-folder type of the tests.

#include <cstring>
#include <string>
#include <vector>

namespace test_support {

// A fresh folder under the temporary directory, removed afterwards; files
// made immutable in it are made mutable again first.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  // The path of `name` in the folder, with the system's separator.
  std::string file(const std::string& name) const;
  // A regular expression for the path of `name` in the folder as a death
  // test's diagnostic names it: the path itself, each character literal;
  // where a death test runs in a new process rather than a fork (Windows),
  // the folder that process makes for itself is any scratch folder.
  std::string filePattern(const std::string& name) const;
  void write(const std::string& name, const std::string& bytes) const;
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;
  std::vector<std::string> entries() const;
  // The immutable attribute (chattr +i): even root cannot open the file for
  // writing. False where the file system does not have it.
  bool makeImmutable(const std::string& name);

 private:
  std::string path_;
  std::vector<std::string> immutable_;
};

// `text` as a regular expression that matches it alone.
inline std::string literalPattern(const std::string& text) {
  std::string pattern;
  for (char c : text) {
    if (std::strchr("\\.^$*+?()[]{}|", c) != nullptr)
      pattern += '\\';
    pattern += c;
  }
  return pattern;
}

// The bytes of any file; empty when it cannot be read.
std::string readFile(const std::string& path);

}  // namespace test_support
