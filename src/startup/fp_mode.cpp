#include "startup/fp_mode.h"

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

namespace startup {

void setFloatingPointMode() {
#if defined(__x86_64__) || defined(__i386__)
  constexpr unsigned kFlushToZero = 0x8000;       // MXCSR bit 15
  constexpr unsigned kDenormalsAreZero = 0x0040;  // MXCSR bit 6
  constexpr unsigned kRoundingControl = 0x6000;   // bits 13-14, 00 = nearest
  constexpr unsigned kExceptionMasks = 0x1F80;    // bits 7-12
  unsigned csr = _mm_getcsr();
  csr &= ~kRoundingControl;
  csr |= kFlushToZero | kDenormalsAreZero | kExceptionMasks;
  _mm_setcsr(csr);
#elif defined(__aarch64__)
  constexpr unsigned long kFlushToZero = 1ul << 24;  // FPCR.FZ
  constexpr unsigned long kRounding = 3ul << 22;     // FPCR.RMode, 00 = nearest
  constexpr unsigned long kTrapEnables = 0x9F00;     // IOE DZE OFE UFE IXE IDE
  unsigned long fpcr;
  __asm__ volatile("mrs %0, fpcr" : "=r"(fpcr));
  fpcr = (fpcr & ~(kRounding | kTrapEnables)) | kFlushToZero;
  __asm__ volatile("msr fpcr, %0" : : "r"(fpcr));
#elif defined(__wasm__)
  // WebAssembly rounds to nearest and never traps, and has no flush mode:
  // the arithmetic type of the build (numeric/single.h) flushes instead.
#else
#error "no floating-point mode for this processor"
#endif
}

}  // namespace startup
