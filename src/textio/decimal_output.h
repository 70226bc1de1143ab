#pragma once
// Exact decimal digits of 32-bit reals, shared by both writers.
