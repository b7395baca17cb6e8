#include "scale.h"

#include <cstdint>

#include "number/numberreader.h"
#include "text/quoting.h"
#include "text/reading.h"

using namespace fractions::detail;

namespace {

constexpr char blanks[] = " \t";
constexpr char commentmark = '!';

bool isdigit(char c) { return c >= '0' && c <= '9'; }

bool allof(std::string_view text, bool (*test)(char)) {
    for (const char c : text)
        if (!test(c)) return false;
    return true;
}

bool isdigits(std::string_view text) { return !text.empty() && allof(text, isdigit); }

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// The text's lines, numbered from 1, each without its line end (LF, or
// CR LF).
struct linereader {
    std::string_view text;
    std::size_t at = 0;
    std::size_t number = 0;  // of the line read last
};

bool nextline(linereader &in, std::string_view &line) {
    if (in.at >= in.text.size()) return false;
    std::size_t end = in.text.find('\n', in.at);
    if (end == std::string_view::npos) end = in.text.size();
    line = in.text.substr(in.at, end - in.at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    in.at = end + 1;
    ++in.number;
    return true;
}

// The next line that is not a comment, and with blanks too true, not blank.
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
    std::size_t line = 1;
    for (std::size_t i = 0; i < at; ++i) line += text[i] == '\n';
    return line;
}

// A pitch's text as the format writes one: cents are digits with one point
// (at least one digit), a ratio digits with at most one slash between two
// runs of them; a sign before either.
bool iscents(std::string_view body) {
    const std::size_t point = body.find('.');
    if (point == std::string_view::npos || body.size() == 1) return false;
    return allof(body.substr(0, point), isdigit) && allof(body.substr(point + 1), isdigit);
}

bool isratio(std::string_view body) {
    const std::size_t slash = body.find('/');
    if (slash == std::string_view::npos) return isdigits(body);
    return isdigits(body.substr(0, slash)) && isdigits(body.substr(slash + 1));
}

bool issign(char c) { return c == '+' || c == '-'; }
bool ispitchcharacter(char c) { return isdigit(c) || c == '.' || c == '/'; }

// The pitch at the front of a line that is not blank; the fault's reason
// when there is none.
bool readpitch(std::string_view line, scalepitch &pitch, std::string &reason) {
    const std::size_t start = line.find_first_not_of(blanks);
    std::size_t end = start;
    if (end < line.size() && issign(line[end])) ++end;
    const std::size_t bodystart = end;
    while (end < line.size() && ispitchcharacter(line[end])) ++end;
    const std::string_view text = line.substr(start, end - start);
    const std::string_view body = line.substr(bodystart, end - bodystart);
    const bool cents = iscents(body);
    if (!cents && !isratio(body)) {
        const std::string_view word = line.substr(start, line.find_first_of(blanks, start) - start);
        reason = quotedtext(word) + " is no pitch: write cents with a point (701.955), a ratio (3/2) or a whole number";
        return false;
    }
    const std::string quoted = "pitch " + quotedtext(text) + ": ";
    // "1.2e3" would otherwise read as 1.2 cents, the rest passed over.
    if (cents && end + 1 < line.size() && (line[end] == 'e' || line[end] == 'E') &&
        (isdigit(line[end + 1]) || issign(line[end + 1]))) {
        reason = quoted + "cents are written without an exponent";
        return false;
    }
    const numberread r = readnumber(cents ? std::string(text) + 'c' : std::string(text));
    if (!r.accepted) {
        reason = quoted + r.reason;
        return false;
    }
    if (!(r.value > 0)) {
        reason = quoted + "a ratio must be above 0";
        return false;
    }
    pitch = {std::string(text), r.value};
    return true;
}

// A count too large to hold cannot be met by the pitches that follow: it is
// taken as the largest that can be.
bool readcount(std::string_view digits, std::uint64_t &count) {
    if (!isdigits(digits)) return false;
    if (!readwhole(digits, count)) count = UINT64_MAX;
    return true;
}

std::string decimal(std::uint64_t v) { return std::to_string(v); }

}  // namespace

scaleread readscale(std::string_view text) {
    if (text.size() > longestscalefile) return fault(0, "larger than 1 MiB, too large for a scale");
    const std::size_t nul = text.find('\0');
    if (nul != std::string_view::npos) return fault(lineofbyte(text, nul), "a NUL byte: a scale is text");
    linereader in{text};
    std::string_view line;
    if (!nextentry(in, line, false)) return fault(0, "the file ends before its description");
    scaleread r;
    r.result.description = std::string(line);
    const std::size_t descriptionline = in.number;
    if (!nextentry(in, line, true)) return fault(descriptionline, "no count of notes after the description");
    // The count as written names it in the messages.
    const std::string count = std::string(trimmed(line));
    std::uint64_t notes = 0;
    if (!readcount(count, notes))
        return fault(in.number, "the count of notes must be a whole number, not " + quotedtext(count));
    const std::size_t countline = in.number;
    // Each pitch takes a line of the text: a larger count cannot be met.
    while (r.result.pitches.size() < notes) {
        if (!nextentry(in, line, true))
            return fault(countline, count + " notes counted, but the file ends after " +
                                        decimal(r.result.pitches.size()) +
                                        (r.result.pitches.size() == 1 ? " pitch" : " pitches"));
        scalepitch pitch;
        std::string reason;
        if (!readpitch(line, pitch, reason)) return fault(in.number, reason);
        r.result.pitches.push_back(std::move(pitch));
    }
    if (nextentry(in, line, true))
        return fault(in.number, "a pitch beyond the " + count + " counted on line " + decimal(countline));
    r.accepted = true;
    return r;
}

std::string scalemessage(std::string_view file, std::size_t line, const std::string &reason) {
    std::string message = "scale " + quotedtext(file) + ": ";
    if (line > 0) message += "line " + decimal(line) + ": ";
    return message + reason;
}

namespace {

std::string steptext(const scale &s, std::uint64_t k) {
    return decimal(k) + '\\' + decimal(s.steps) + (s.period.empty() ? "" : '<' + s.period + '>');
}

}  // namespace

std::optional<scale> equaldivision(std::string_view text) {
    const std::size_t open = text.find('<');
    const std::string_view steps = text.substr(0, open);
    scale s;
    if (open != std::string_view::npos) {
        const std::string_view inside = text.substr(open + 1);
        if (inside.empty() || inside.back() != '>') return std::nullopt;
        s.period = std::string(inside.substr(0, inside.size() - 1));
        if (!isratio(s.period)) return std::nullopt;
    }
    if (!readwhole(steps, s.steps) || s.steps == 0) return std::nullopt;
    // The steps lie between the first and the last, in size and in the
    // length of their texts: where those two read, the others do.
    if (!readnumber(steptext(s, 1)).accepted || !readnumber(steptext(s, s.steps)).accepted) return std::nullopt;
    s.description = decimal(s.steps) + (s.steps == 1 ? " equal step of " : " equal steps of ") +
                    (s.period.empty() ? "2/1" : s.period);
    s.origin = "--edo " + std::string(text);
    return s;
}

std::uint64_t degreesof(const scale &s) { return s.steps > 0 ? s.steps : s.pitches.size(); }

bool pitchof(const scale &s, std::uint64_t degree, scalepitch &pitch, std::string &reason) {
    if (s.steps == 0) {
        pitch = s.pitches[degree - 1];
        return true;
    }
    pitch.text = steptext(s, degree);
    const numberread r = readnumber(pitch.text);
    pitch.value = r.value;
    reason = r.reason;
    return r.accepted;
}

std::string scalefile(const std::vector<std::string> &comments, std::string_view description,
                      const std::vector<scaleratio> &ratios) {
    std::string text;
    for (const std::string &comment : comments) text += std::string(1, commentmark) + ' ' + comment + '\n';
    text += std::string(1, commentmark) + '\n' + showntext(description, SIZE_MAX) + '\n';
    text += ' ' + decimal(ratios.size()) + '\n' + commentmark + '\n';
    for (const scaleratio &r : ratios) text += ' ' + decimal(r.numerator) + '/' + decimal(r.denominator) + '\n';
    return text;
}
