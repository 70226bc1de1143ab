#pragma once

// The one scratch-folder type of the tests.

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

// The bytes of any file; empty when it cannot be read.
std::string readFile(const std::string& path);

}  // namespace test_support
