#pragma once

// emscripten 3.1.6 has no <linux/fs.h>: the inode-flag request and the
// append-only flag, as Linux numbers them. Its ioctl refuses the request, so
// that no folder is taken for append-only.
#define FS_IOC_GETFLAGS 0x80086601
#define FS_APPEND_FL 0x00000020
