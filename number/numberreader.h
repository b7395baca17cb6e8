#pragma once
// The number a text spells, as the command line reads its NUMBER: a decimal
// (read exactly as a typed answer is), or an expression of numbers, cents
// (701.955c), steps of an equal division (7\12, 1\13<3>), + - * / ^,
// parentheses, sqrt cbrt exp ln log2 log10 and pi e phi. The value is the
// exact value of what is written, rounded once to the nearest double, ties
// to even, with the same bits on every target.
#include <cstddef>
#include <string>
#include <string_view>

struct numberread {
    bool accepted = false;
    double value = 0.0;
    std::size_t column = 0;  // 1-based, in characters, of the fault
    std::string reason;      // a short lower-case phrase, empty when accepted
};

numberread readnumber(std::string_view text);

// The one line that reports a rejection, without its newline:
//   fractions: number "TEXT": column C: REASON
// the text escaped so that no control character reaches a terminal, and
// cut to at most 60 characters with an ellipsis.
std::string numbermessage(std::string_view text, const numberread &r);

// The text between double quotes: control bytes (C0, DEL, C1 and bytes
// that are not UTF-8) as \xNN, " and \ after a backslash, at most
// maxquoted characters, the last three "..." where it was cut.
constexpr std::size_t maxquoted = 60;
std::string quotednumber(std::string_view text);
