// The main of the suite's GoogleTest programs: the floating-point mode of the
// programs (subnormals flushed to zero and read as zero) is set here once,
// before any test, as the programs set it at start. A test that needs the
// processor's default mode sets it for its own scope and restores this one.
#include <gtest/gtest.h>

#include "startup/fp_mode.h"

int main(int argc, char** argv) {
  startup::setFloatingPointMode();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
