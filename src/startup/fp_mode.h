#pragma once

namespace startup {

// Subnormal results flushed to zero and subnormal operands read as zero,
// round to nearest, exceptions masked. Set once, first thing in the run.
void setFloatingPointMode();

}  // namespace startup
