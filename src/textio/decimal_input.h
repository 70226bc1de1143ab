#pragma once
// Decimal to binary conversion of the reader's number values.
