#pragma once

// A fixture whose every test runs in a scratch folder of its own, as the
// current folder: where the programs open their files. A fixture that opens
// units closes them in its own TearDown before this one's.

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_folder.h"

namespace test_support {

class ScratchFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    ASSERT_FALSE(folder_.path().empty());
    std::filesystem::current_path(folder_.path());
  }
  void TearDown() override { std::filesystem::current_path(previous_); }

  TempFolder folder_;

 private:
  std::filesystem::path previous_;
};

}  // namespace test_support
