#include "textio/decimal_output.h"
