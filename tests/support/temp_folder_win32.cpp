/*
 * Makes, fills, reads and removes scratch folders on Windows, using streams for file contents and
 * wide-character system calls for creation and attributes. The constructor tries numbered names
 * until it creates one and keeps that path for the other methods; if every attempt fails, the path
 * stays empty and the destructor does nothing.
 */
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/temp_folder.h"

namespace test_support {

namespace fs = std::filesystem;

TempFolder::TempFolder() {
  const fs::path base = fs::temp_directory_path();
  for (unsigned attempt = 0; attempt < 1000; ++attempt) {
    const fs::path candidate =
        base / ("tensorstate-test-" + std::to_string(GetCurrentProcessId()) + "-" +
                std::to_string(GetTickCount64()) + "-" + std::to_string(attempt));
    // Creation fails when the name is taken, so success means the folder is new; a clash on suffix
    // 0 moves on to 1.
    if (CreateDirectoryW(candidate.c_str(), nullptr)) {
      path_ = candidate.string();
      return;
    }
  }
}

std::string TempFolder::file(const std::string& name) const {
  return path_ + "\\" + name;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  if (path_.empty())
    return;
  // Read-only files first made writable, or they would stay behind.
  for (const auto& entry : fs::directory_iterator(path_, ignored))
    SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
  fs::remove_all(path_, ignored);
}

void TempFolder::write(const std::string& name, const std::string& bytes) const {
  // Binary mode keeps a line feed from becoming two bytes on disk.
  std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempFolder::read(const std::string& name) const {
  return readFile(file(name));
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return {};
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool TempFolder::exists(const std::string& name) const {
  std::error_code ignored;
  // The link itself is examined, so a dangling one still counts as existing.
  return fs::exists(fs::symlink_status(file(name), ignored));
}

std::vector<std::string> TempFolder::entries() const {
  std::vector<std::string> names;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(path_, ignored))
    names.push_back(entry.path().filename().string());
  return names;
}

// Windows has no attribute that keeps an administrator from writing.
bool TempFolder::makeImmutable(const std::string&) {
  // Callers learn from this that the file can still be written.
  return false;
}

}  // namespace test_support
