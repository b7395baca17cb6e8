#pragma once
#include <limits>

// The digits shown depend on every intermediate being rounded to a 64-bit
// significand, as the x87 extended format does.
static_assert(std::numeric_limits<long double>::digits == 64,
              "long double must be the x87 80-bit extended format (64-bit significand): "
              "build with g++ or clang on x86-64, or with MinGW-w64 on Windows");
using extended = long double;
