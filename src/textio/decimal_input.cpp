#include "textio/decimal_input.h"
