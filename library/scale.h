#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fractions/fractions.h>

// A scale's text read into its pitches, and an equal division's steps; the
// public scale (fractions.h) is made of them. No file is read here.
namespace fractions::detail {

// A file above this size is refused unread (the format allows a limit): a
// scale of 1 MiB holds tens of thousands of pitches.
constexpr std::size_t longestscalefile = std::size_t{1} << 20;

struct scaleread {
    bool accepted = false;
    std::string description;
    std::vector<pitch> pitches;
    std::size_t line = 0;  // 1-based line of the fault; 0 where it is the text's as a whole
    std::string reason;    // a short lower-case phrase, empty when accepted
};

// Reads the text of a Scala file:
// - a UTF-8 byte order mark before it is no part of it;
// - a line ends with LF, CR LF or CR alone;
// - a line that begins with '!' is a comment;
// - the first other line is the description, as it stands (it may be empty);
// - the next the count of notes, a whole number from 0 up with blanks
//   around it allowed; then that many pitches, one a line; after the
//   description, blank lines are passed over as comments are;
// - a pitch (blanks before it allowed) with a '.' is in cents, a sign
//   allowed (-5.0 is 5 cents down, read as -5.0c is); otherwise it is a
//   ratio p/q or a whole number, read as the number reader reads that
//   text, and must be above 0. Whatever follows it on its line is passed
//   over, but not what would make it another number: "1.2.3", "5/4/3", an
//   exponent ("1.2e3", "5e2", "1.2e+") or a decimal comma ("701,955");
// - the text ends with the last pitch, comments and blank lines aside, and
//   holds no NUL byte.
scaleread readscale(std::string_view text);

// The message for a text that is no scale, after the program's name:
//   scale "FILE": line N: REASON
// the name quoted as text/quoting.h quotes it ("scale: " for a text of no
// file), "line N: " left out for a fault of the text as a whole (line 0).
std::string scalemessage(std::optional<std::string_view> file, std::size_t line, const std::string &reason);

// An equal division, "N", "N<p>" or "N<p/q>": N a whole number from 1 up, p
// or p/q a ratio above 0 as written ("" for the octave); nothing for any
// other text, or where the reader refuses a step (a period beyond the
// largest double).
struct equalsteps {
    std::uint64_t steps = 0;
    std::string period;
};
std::optional<equalsteps> equaldivision(std::string_view text);
// Its description, and the pitch of step k from 1: k\N or k\N<p/q>, read
// as the number reader reads that text; false, with the reader's reason, for
// a step it refuses though the first and the last read (only a root that
// is exactly a midpoint between doubles can be).
std::string divisiondescription(const equalsteps &e);
bool divisionstep(const equalsteps &e, std::uint64_t k, pitch &p, std::string &reason);

}  // namespace fractions::detail
