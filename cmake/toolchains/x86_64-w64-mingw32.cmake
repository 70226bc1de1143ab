# Cross build for 64-bit Windows with Debian's mingw-w64 (the posix thread
# model: g++-mingw-w64-x86-64-posix). Everything is linked statically: a test
# program that needs the compiler's run-time DLLs stops under wine. Built
# programs run under wine, so CTest, test discovery and the tests' own child
# runs go through it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No relocation of the executable: the stack trace's reader of debug
# information takes the addresses the linker gave. No time of the link in the
# header: two builds of one commit give the same bytes.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--disable-dynamicbase -Wl,--no-insert-timestamp")

set(CMAKE_CROSSCOMPILING_EMULATOR wine)
# The tests are listed when CTest runs, not after each link: wine's first
# start in a fresh prefix takes longer than a listing may.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
