# Cross build for 64-bit ARM Linux with Debian's cross compilers
# (g++-aarch64-linux-gnu). Built programs run under qemu-user: there is no
# binfmt handler to start them directly, so CTest, test discovery and the
# tests' own child runs all go through the emulator. The emulator finds the
# target's shared C and C++ libraries under the cross compilers' folder.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

set(TENSORSTATE_TARGET_ROOT /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH ${TENSORSTATE_TARGET_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# LD_LIBRARY_PATH: the target's libraries from the cross compilers' folder
# first, also where Debian's multiarch packages put others of the same name in
# /lib/aarch64-linux-gnu (the mix of the two hangs a failing run).
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static -L ${TENSORSTATE_TARGET_ROOT}
  -E LD_LIBRARY_PATH=/lib)
