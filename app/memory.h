#pragma once
#include <new>
#include <string>

// Running out of memory: one line that says what ran short, wherever it
// happens. A set's tables, the large part of a run, are made by the search
// when it first needs them; the library says what they need where they do
// not fit (fractions::memoryerror).

// The line, after the program's name: "not enough memory for the set
// 31-smooth: 196 MB needed" for a set's tables, "not enough memory" for
// anything else.
std::string memorymessage(const std::bad_alloc &failure);
