#pragma once

// What emscripten 3.1.6's C library lacks of Linux's, for the POSIX system
// files: statx, which here tells nothing (ENOSYS), as on a kernel without it.

#include <cerrno>
#include <cstdint>

struct statx {
  std::uint32_t stx_mask;
  std::uint64_t stx_mnt_id;
};

#define STATX_MNT_ID 0x00001000U

inline int statx(int, const char*, int, unsigned, struct statx*) {
  errno = ENOSYS;
  return -1;
}
