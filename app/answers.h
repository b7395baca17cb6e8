#pragma once
#include <cstddef>
#include <string>

// The dialogue's three questions and the rules their answers must meet, for
// the answers typed on the screen, given as arguments or read from a pipe.

constexpr int menuitemwidth = 20;

constexpr char numberquestion[] = "What number you want to convert to fractions?";
constexpr char setquestion[] = "Choose a number set you want fractions to be made of";
constexpr char measurequestion[] = "Choose error type: linear (0) or logarithmic (1)";
constexpr char setmenu[] =
    "1. all integers     2. 3-smooth         3. 5-smooth         "
    "4. 7-smooth         5. 11-smooth        6. 13-smooth        ";

enum class question { number, set, measure };

// Set codes 1 to 6 and measure codes 0 and 1, by exact equality.
bool issetcode(double code);
bool ismeasurecode(double code);

struct answerread {
    double value = 0.0;
    std::size_t used = 0;   // characters the number took, blanks before it included
    std::string rejection;  // empty when accepted, otherwise the one-line message
};

// Reads an answer from the front of text the way the dialogue reads one: a
// formatted extraction of a double, then the question's codes. A number that
// overflows a double fails the extraction, and so is rejected.
answerread readanswer(question q, const std::string &text);

// The message for an answer whose text is wrong as a whole (an argument with
// more than a number in it), and for an input that ended before the answer.
std::string rejection(question q, const std::string &text);
std::string endofinput(question q);

// A text for a message: control characters (C0, DEL and C1, whether as
// UTF-8 or as bytes) and bytes that form no UTF-8 character shown as \xNN,
// byte by byte, so that no argument can send sequences to the terminal; a
// text of more than longest characters cut there, with an ellipsis.
std::string showntext(const std::string &text, std::size_t longest);
// The same between double quotes, cut after longestquoted characters, with
// the quote and the backslash escaped.
constexpr std::size_t longestquoted = 60;
std::string quotedtext(const std::string &text);
