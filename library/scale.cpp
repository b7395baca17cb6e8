/*
 * Reads scale files and equal divisions into scales, and writes scales back out as scale file
 * text. readscale walks the text with a linereader: lines starting with '!' are skipped, the first
 * other line, blank or not, is the description, the next non-blank one is the count of notes, and
 * exactly that many pitch lines must follow, each checked by readpitch and read by the number
 * reader. A refused read carries a line and a reason, which scale::of turns into
 * std::invalid_argument through scalemessage. An equal division keeps only its steps and period,
 * and scale::degree makes each step's text on demand and reads it like a file's pitch. scalefile
 * writes comments, description, count and ratios in the layout readscale reads.
 */
#include "library/scale.h"

#include <cstdint>
#include <stdexcept>

#include "number/numberreader.h"
#include "number/reasons.h"
#include "text/quoting.h"
#include "text/reading.h"

namespace fractions {

namespace detail {

namespace {

constexpr char lineblanks[] = " \t";
constexpr char commentmark = '!';

bool isdigit(char c) { return c >= '0' && c <= '9'; }

bool allof(std::string_view text, bool (*test)(char)) {
    for (const char c : text)
        if (!test(c)) return false;
    return true;
}

bool isdigits(std::string_view text) { return !text.empty() && allof(text, isdigit); }

// Only spaces and tabs are blanks here; a line of nothing else trims to empty.
std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(lineblanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(lineblanks) - first + 1);
}

// Only one at the very start of the text is dropped, before any line is counted, so it never
// becomes part of the description.
constexpr std::string_view byteordermark = "\xEF\xBB\xBF";

// The text's lines, numbered from 1, each without its line end: LF, CR LF,
// or CR alone, as files made on old Macintoshes end their lines.
struct linereader {
    std::string_view text;
    std::size_t at = 0;
    std::size_t number = 0;  // of the line read last
};

bool nextline(linereader &in, std::string_view &line) {
    if (in.at >= in.text.size()) return false;
    // A CR followed by LF is one line end: "a\r\nb" yields "a" then "b", at moving past both
    // bytes. A final line end yields no empty line after it, since at then reaches the text's
    // size.
    std::size_t end = in.text.find_first_of("\r\n", in.at);
    if (end == std::string_view::npos) end = in.text.size();
    line = in.text.substr(in.at, end - in.at);
    const bool crlf = end + 1 < in.text.size() && in.text[end] == '\r' && in.text[end + 1] == '\n';
    in.at = end + (crlf ? 2 : 1);
    ++in.number;
    return true;
}

// The next line that is not a comment, and with blanktoo true, not blank.
bool nextentry(linereader &in, std::string_view &line, bool blanktoo) {
    while (nextline(in, line))
        if ((line.empty() || line.front() != commentmark) && (!blanktoo || !trimmed(line).empty())) return true;
    return false;
}

scaleread fault(std::size_t line, std::string reason) {
    scaleread r;
    r.line = line;
    r.reason = std::move(reason);
    return r;
}

std::size_t lineofbyte(std::string_view text, std::size_t at) {
    linereader in{text};
    std::string_view line;
    while (nextline(in, line) && in.at <= at) continue;
    return in.number;
}

// A pitch's text as the format writes one: cents are digits with one point
// (at least one digit), a ratio digits with at most one slash between two
// runs of them; a sign before either.
bool iscents(std::string_view body) {
    const std::size_t point = body.find('.');
    // A point is required, with digits on either side allowed to be empty: "5." and ".5" pass, "."
    // alone fails, and "1.2.3" fails on the point after the first.
    if (point == std::string_view::npos || body.size() == 1) return false;
    return allof(body.substr(0, point), isdigit) && allof(body.substr(point + 1), isdigit);
}

bool isratio(std::string_view body) {
    const std::size_t slash = body.find('/');
    // Both runs around the slash must be non-empty digits: "3/2" passes, "3/" fails, and "1/2/3"
    // fails because the second run holds a slash.
    if (slash == std::string_view::npos) return isdigits(body);
    return isdigits(body.substr(0, slash)) && isdigits(body.substr(slash + 1));
}

bool issign(char c) { return c == '+' || c == '-'; }
bool ispitchcharacter(char c) { return isdigit(c) || c == '.' || c == '/'; }

// The pitch at the front of a line that is not blank; the fault's reason
// when there is none.
bool readpitch(std::string_view line, pitch &result, std::string &reason) {
    // The line is not blank, so start is a position in it; the sign belongs to the pitch's text
    // but not to the body the two tests check.
    const std::size_t start = line.find_first_not_of(lineblanks);
    std::size_t end = start;
    if (end < line.size() && issign(line[end])) ++end;
    const std::size_t bodystart = end;
    while (end < line.size() && ispitchcharacter(line[end])) ++end;
    const std::string_view text = line.substr(start, end - start);
    const std::string_view body = line.substr(bodystart, end - bodystart);
    const bool cents = iscents(body);
    if (!cents && !isratio(body)) {
        // The refused word runs from the pitch's start to the next blank, so a message quotes what
        // was written, not only the part that passed as pitch characters.
        const std::string_view word = line.substr(start, line.find_first_of(lineblanks, start) - start);
        reason = quotedtext(word) + " is no pitch: write cents with a point (701.955), a ratio (3/2) or a whole number";
        return false;
    }
    // "1.2e3", "5e2" and "701,955" would otherwise read as their first
    // part, the rest passed over as text after the pitch: "5/4, a third"
    // and "700.0cents" still do.
    const bool exponent = end + 1 < line.size() && (line[end] == 'e' || line[end] == 'E') &&
                          (isdigit(line[end + 1]) || issign(line[end + 1]));
    const bool comma = end + 1 < line.size() && line[end] == ',' && isdigit(line[end + 1]);
    if (exponent || comma) {
        const std::string_view word = line.substr(start, line.find_first_of(lineblanks, start) - start);
        reason = "pitch " + quotedtext(word) + ": " +
                 (comma ? reasons::unexpected(line, end) : "a pitch is written without an exponent");
        return false;
    }
    const std::string quoted = "pitch " + quotedtext(text) + ": ";
    // Cents are marked with a trailing 'c' for the number reader: "701.955" goes as "701.955c",
    // while "3/2" and "2" go as written.
    const numberread r = readnumber(cents ? std::string(text) + 'c' : std::string(text));
    if (!r.accepted) {
        reason = quoted + r.reason;
        return false;
    }
    // Written as a negated comparison so that a NaN is refused with zero and negative values such
    // as "-3/2".
    if (!(r.value > 0)) {
        reason = quoted + "a ratio must be above 0";
        return false;
    }
    // The text keeps its sign: "+3/2" is stored as written.
    result = {std::string(text), r.value};
    return true;
}

// A count too large to hold cannot be met by the pitches that follow: it is
// taken as the largest that can be.
bool readcount(std::string_view digits, std::uint64_t &count) {
    if (!isdigits(digits)) return false;
    // Digits that do not fit are taken as UINT64_MAX, which the pitch loop can only meet by
    // running out of lines.
    if (!readwhole(digits, count)) count = UINT64_MAX;
    return true;
}

std::string decimal(std::uint64_t v) { return std::to_string(v); }

}  // namespace

scaleread readscale(std::string_view text) {
    // Refused as a whole before any line is read, so the size bound holds whatever the lines hold.
    if (text.size() > longestscalefile) return fault(0, "larger than 1 MiB, too large for a scale");
    if (text.substr(0, byteordermark.size()) == byteordermark) text.remove_prefix(byteordermark.size());
    const std::size_t nul = text.find('\0');
    // Searched after the byte order mark is dropped, so the NUL's line is counted in the same text
    // the lines are read from.
    if (nul != std::string_view::npos) return fault(lineofbyte(text, nul), "a NUL byte: a scale is text");
    linereader in{text};
    std::string_view line;
    if (!nextentry(in, line, false)) return fault(0, "the file ends before its description");
    scaleread r;
    r.description = std::string(line);
    // Kept for the message when no count follows the description.
    const std::size_t descriptionline = in.number;
    if (!nextentry(in, line, true)) return fault(descriptionline, "no count of notes after the description");
    // The count as written names it in the messages.
    const std::string count = std::string(trimmed(line));
    std::uint64_t notes = 0;
    if (!readcount(count, notes))
        return fault(in.number, "the count of notes must be a whole number, not " + quotedtext(count));
    const std::size_t countline = in.number;
    // Each pitch takes a line of the text: a larger count cannot be met.
    while (r.pitches.size() < notes) {
        if (!nextentry(in, line, true))
            return fault(countline, count + " notes counted, but the file ends after " +
                                        decimal(r.pitches.size()) +
                                        (r.pitches.size() == 1 ? " pitch" : " pitches"));
        pitch p;
        std::string reason;
        if (!readpitch(line, p, reason)) return fault(in.number, reason);
        r.pitches.push_back(std::move(p));
    }
    // Blank lines and comments may trail the counted pitches; any other line after them is
    // refused, naming the count's line.
    if (nextentry(in, line, true))
        return fault(in.number, "a pitch beyond the " + count + " counted on line " + decimal(countline));
    r.accepted = true;
    return r;
}

std::string scalemessage(std::optional<std::string_view> file, std::size_t line, const std::string &reason) {
    // A message reads as the file's quoted name, then "line N: " only when N is above 0, then the
    // reason.
    std::string message = file ? "scale " + quotedtext(*file) + ": " : "scale: ";
    if (line > 0) message += "line " + decimal(line) + ": ";
    return message + reason;
}

namespace {

std::string steptext(const equalsteps &e, std::uint64_t k) {
    // Step 3 of 12 over 3/1 reads "3\12<3/1>"; without a period, "3\12".
    return decimal(k) + '\\' + decimal(e.steps) + (e.period.empty() ? "" : '<' + e.period + '>');
}

}  // namespace

std::optional<equalsteps> equaldivision(std::string_view text) {
    const std::size_t open = text.find('<');
    const std::string_view steps = text.substr(0, open);
    equalsteps e;
    // Whatever follows '<' must end in '>' and hold a ratio: "12<3/1>" gives 12 steps of 3/1,
    // while "12<3/1>x" or "12<>" is refused.
    if (open != std::string_view::npos) {
        const std::string_view inside = text.substr(open + 1);
        if (inside.empty() || inside.back() != '>') return std::nullopt;
        e.period = std::string(inside.substr(0, inside.size() - 1));
        if (!isratio(e.period)) return std::nullopt;
    }
    // Steps of 0 or text that is not a whole number give no division.
    if (!readwhole(steps, e.steps) || e.steps == 0) return std::nullopt;
    // The steps lie between the first and the last, in size and in the
    // length of their texts: where those two read, the others do.
    if (!readnumber(steptext(e, 1)).accepted || !readnumber(steptext(e, e.steps)).accepted) return std::nullopt;
    return e;
}

std::string divisiondescription(const equalsteps &e) {
    // One step is named in the singular; an empty period is shown as the octave, 2/1.
    return decimal(e.steps) + (e.steps == 1 ? " equal step of " : " equal steps of ") +
           (e.period.empty() ? "2/1" : e.period);
}

bool divisionstep(const equalsteps &e, std::uint64_t k, pitch &p, std::string &reason) {
    // The text and number are set even when the read is refused, so scale::degree can quote the
    // step in its message.
    p.text = steptext(e, k);
    const numberread r = readnumber(p.text);
    p.number = r.value;
    reason = r.reason;
    return r.accepted;
}

}  // namespace detail

namespace {

constexpr char edorule[] = "must be N or N<p/q>, N steps from 1 up of the octave or of p/q above 0, not ";

}  // namespace

scale scale::of(detail::scaleread &&r, std::optional<std::string_view> file) {
    if (!r.accepted) throw std::invalid_argument(detail::scalemessage(file, r.line, r.reason));
    scale s;
    s.text = std::move(r.description);
    // Only the description and pitches are taken; the read's line and reason are left behind.
    s.pitches = std::move(r.pitches);
    return s;
}

scale scale::read(std::string_view text, std::optional<std::string_view> name) {
    return of(detail::readscale(text), name);
}

scale scale::edo(std::string_view text) {
    const std::optional<detail::equalsteps> e = detail::equaldivision(text);
    if (!e) throw optionerror("edo", edorule + detail::quotedtext(text));
    scale s;
    s.text = detail::divisiondescription(*e);
    // No pitches are kept: degree makes each step when asked, and degrees counts by steps.
    s.steps = e->steps;
    s.period = e->period;
    return s;
}

// A division's steps are from 1 up, since equaldivision refuses 0, so steps of 0 marks a scale
// read from a file, counted by its pitches.
std::uint64_t scale::degrees() const { return steps > 0 ? steps : pitches.size(); }

pitch scale::degree(std::uint64_t k) const {
    if (k == 0 || k > degrees())
        throw std::out_of_range("a scale of " + detail::decimal(degrees()) + " degrees has no degree " +
                                detail::decimal(k));
    // Degrees count from 1: degree 1 is pitches[0].
    if (steps == 0) return pitches[k - 1];
    pitch p;
    std::string reason;
    if (!detail::divisionstep({steps, period}, k, p, reason))
        throw std::invalid_argument("degree " + detail::decimal(k) + " of " + detail::decimal(steps) + " (" + p.text +
                                    "): " + reason);
    return p;
}

std::optional<ratio> ratioof(const row &r) {
    // A ratio needs both parts finite and above 0: a row with a 0 or negative part, or an infinite
    // one, has none.
    if (r.numerator.infinite || r.denominator.infinite || r.numerator.integer <= 0 || r.denominator.integer <= 0)
        return std::nullopt;
    return ratio{static_cast<std::uint64_t>(r.numerator.integer), static_cast<std::uint64_t>(r.denominator.integer)};
}

std::string noratio(std::uint64_t degree, std::uint64_t degrees, const pitch &p, const row *last) {
    return "degree " + detail::decimal(degree) + " of " + detail::decimal(degrees) + " (" + p.text +
           ") has no ratio for the scale: " +
           (last ? "its last row is " + texts(*last).fraction : std::string("no row was listed"));
}

std::vector<std::string> scalecomments(std::string_view origin, numberset set, measure m, const options &o) {
    // The bounds are written as the command line's options: no rows bound appears as --rows all,
    // and the other two appear only when set.
    std::string bounds = "--rows " + (o.rows ? detail::decimal(*o.rows) : std::string("all"));
    if (o.maxdenominator) bounds += " --max-denominator " + detail::decimal(*o.maxdenominator);
    if (o.within) {
        char within[fieldwidth];
        bounds += " --within " + std::string(within, writedecimal(*o.within, within));
    }
    return {"Made by fractions from " + std::string(origin),
            "each degree's last row: " + set.label() + ", " + label(m) + " error, " + bounds};
}

std::string scalefile(const std::vector<std::string> &comments, std::string_view description,
                      const std::vector<ratio> &ratios) {
    using detail::commentmark;
    using detail::decimal;
    std::string text;
    // Each comment line starts with the comment mark, so readscale passes over them all.
    for (const std::string &comment : comments) text += std::string(1, commentmark) + ' ' + comment + '\n';
    // A bare mark line separates the comments from the description, which is written whole with no
    // width limit as the first line readscale takes as an entry.
    text += std::string(1, commentmark) + '\n' + detail::showntext(description, SIZE_MAX) + '\n';
    // The count and each ratio are written after a leading blank, which trimmed and readpitch pass
    // over on reading back.
    text += ' ' + decimal(ratios.size()) + '\n' + commentmark + '\n';
    for (const ratio &r : ratios) text += ' ' + decimal(r.numerator) + '/' + decimal(r.denominator) + '\n';
    return text;
}

}  // namespace fractions
