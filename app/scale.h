#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A scale: the pitches above its unwritten 1/1, which a listing takes one
// after another as its numbers. It is read from the text of a file in the
// Scala format (.scl), or made as an equal division; and what a listing
// found is written back in that format. No file is read here.

struct scalepitch {
    std::string text;  // as written: "5/4", "76.04900", or steps such as "7\12"
    double value;      // the pitch taken exactly and rounded once to a double
};

struct scale {
    std::string description;
    std::vector<scalepitch> pitches;  // a file's, all read at once
    // An equal division's steps, made one at a time as they are listed (a
    // division into millions of steps would take seconds to make whole):
    // their number, and the period as written ("" for the octave).
    std::uint64_t steps = 0;
    std::string period;
    // What it was made from, for the file written back: the file's name
    // quoted, or the --edo option.
    std::string origin;
};

// The number of degrees, and the pitch of one of them, from 1; false, with
// the reader's reason, for a step it refuses though the first and the last
// read (only a root that is exactly a midpoint between doubles can be).
std::uint64_t degreesof(const scale &s);
bool pitchof(const scale &s, std::uint64_t degree, scalepitch &pitch, std::string &reason);

// A file above this size is refused unread (the format allows a limit): a
// scale of 1 MiB holds tens of thousands of pitches.
constexpr std::size_t longestscalefile = std::size_t{1} << 20;

struct scaleread {
    bool accepted = false;
    scale result;
    std::size_t line = 0;  // 1-based line of the fault; 0 where it is the file's as a whole
    std::string reason;    // a short lower-case phrase, empty when accepted
};

// Reads the text of a Scala file:
// - a line that begins with '!' is a comment;
// - the first other line is the description, as it stands (it may be empty);
// - the next the count of notes, a whole number from 0 up with blanks
//   around it allowed; then that many pitches, one a line; after the
//   description, blank lines are passed over as comments are;
// - a pitch (blanks before it allowed) with a '.' is in cents, a sign
//   allowed (-5.0 is 5 cents down, read as -5.0c is); otherwise it is a
//   ratio p/q or a whole number, read as the number reader reads that
//   text, and must be above 0. Whatever follows it on its line is passed
//   over, but not what would make it another number ("1.2.3", "5/4/3",
//   an exponent "1.2e3");
// - the text ends with the last pitch, comments and blank lines aside, and
//   holds no NUL byte; a line may end with CR LF.
scaleread readscale(std::string_view text);

// The message for a file that is no scale (or cannot be read), after the
// program's name:
//   scale "FILE": line N: REASON
// the name quoted as text/quoting.h quotes it, "line N: " left out for a
// fault of the file as a whole (line 0).
std::string scalemessage(std::string_view file, std::size_t line, const std::string &reason);

// --edo: "N" is the scale of the N equal steps of the octave, "N<p>" and
// "N<p/q>" those of the period p or p/q, N a whole number from 1 up; its
// pitches are the steps k\N (or k\N<p/q>) for k from 1 to N, read as the
// number reader reads them. Nothing for any other text, or where the
// reader refuses a step (a period of 0, or one beyond the largest double).
std::optional<scale> equaldivision(std::string_view text);

// The Scala file of a listing: the comment lines, the description (its
// control characters and bytes of no UTF-8 character written as \xNN), the
// count, then each ratio on a line of its own.
struct scaleratio {
    std::uint64_t numerator;
    std::uint64_t denominator;
};
std::string scalefile(const std::vector<std::string> &comments, std::string_view description,
                      const std::vector<scaleratio> &ratios);
