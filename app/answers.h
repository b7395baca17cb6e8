#pragma once
#include <cstddef>
#include <string>

#include "console/console.h"
#include "app.h"

// The dialogue's three questions and its set menu, for the answers typed on
// the screen or asked for on standard error; the rules the answers must meet
// are the library's.

constexpr int menuitemwidth = 20;

constexpr char numberquestion[] = "What number you want to convert to fractions?";
constexpr char setquestion[] = "Choose a number set you want fractions to be made of";
constexpr char measurequestion[] = "Choose error type: linear (0) or logarithmic (1)";
constexpr char setmenu[] =
    "1. all integers     2. 3-smooth         3. 5-smooth         "
    "4. 7-smooth         5. 11-smooth        6. 13-smooth        ";

// A message of the program's own, as it goes to standard error.
inline std::string programmessage(const std::string &text) { return "fractions: " + text; }

// Writes text to standard error as it is; where standard error cannot take
// it, there is nowhere left to say so.
inline void writeerror(const std::string &text) {
    std::string reason;
    writetostream(standardstream::error, text.data(), text.size(), reason);
}

// Writes a message of the program's own to standard error, as one line.
inline void writemessage(const std::string &text) { writeerror(programmessage(text) + '\n'); }
