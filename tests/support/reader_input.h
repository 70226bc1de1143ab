#pragma once
// For the tests of the reader and of the input file: a fresh folder for each
// test, a DATOS.DAT written into it and opened as unit 1 for the reader.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "support/scratch_folder_test.h"
#include "textio/failures/stack_trace.h"
#include "textio/reader/value_reader.h"
#include "textio/units/units.h"

namespace reader_test {

// The diagnostics of the input failures, as the death tests match them.
inline constexpr char kEndOfFileMessage[] = "end-of-file during read, unit 1";
inline constexpr char kSyntaxMessage[] = "list-directed I/O syntax error, unit 1";
inline constexpr char kConversionMessage[] = "input conversion error, unit 1";

inline const char* messageFor(int failure) {
  switch (failure) {
    case 24:
      return kEndOfFileMessage;
    case 59:
      return kSyntaxMessage;
    default:
      return kConversionMessage;
  }
}

inline void writeFile(const std::string& name, std::string_view bytes) {
  std::FILE* f = std::fopen(name.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
  ASSERT_EQ(std::fclose(f), 0);
}

// Each test runs in a scratch folder of its own, as its current folder.
class InputFolder : public test_support::ScratchFolderTest {
 protected:
  void TearDown() override {
    textio::closeUnits();
    ScratchFolderTest::TearDown();
  }

  // Writes DATOS.DAT and opens it as unit 1, the reader at its start.
  void openInput(std::string_view bytes) {
    writeFile("DATOS.DAT", bytes);
    textio::openUnit(textio::kInputUnit, "DATOS.DAT", textio::OpenStatus::Old);
    textio::resetReader();
  }

  // A failing run's stack trace first reads the debug information of the test
  // program and of each shared library it loaded, with their detached debug
  // files where installed: some 70 ms in every death test's child. A test of
  // many failures reads it once, before it forks them, and each child finds it
  // read (where a death test starts the program afresh, it costs one more).
  static void readTraceInformation() {
    static bool read = false;
    if (read)
      return;
    char trace[4096];
    textio::appendStackTrace(trace, 0, sizeof trace);
    read = true;
  }
};

}  // namespace reader_test
