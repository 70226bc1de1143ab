#pragma once

namespace startup {

// Subnormal results flushed to zero and subnormal operands read as zero,
// round to nearest, exceptions masked. Set once, first thing in the run,
// before any thread exists so that every thread inherits it.
void setFloatingPointMode();

}  // namespace startup
