#pragma once

// emscripten 3.1.6's C library lacks what the POSIX system files use of
// Linux's: the inode-flag request and the append-only flag, as Linux numbers
// them (its ioctl refuses the request, so that no folder is taken for
// append-only), and statx, which here tells nothing (ENOSYS), as on a kernel
// without it. In this header, which those files include first.

#include <cerrno>
#include <cstdint>

#define FS_IOC_GETFLAGS 0x80086601
#define FS_APPEND_FL 0x00000020

struct statx {
  std::uint32_t stx_mask;
  std::uint64_t stx_mnt_id;
};

#define STATX_MNT_ID 0x00001000U

inline int statx(int, const char*, int, unsigned, struct statx*) {
  errno = ENOSYS;
  return -1;
}
