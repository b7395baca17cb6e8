/*
 * Turns the page's bound options into a webbounds, throwing std::invalid_argument with the command
 * line's wording for a bad one, and decides for each row whether a table stops before it
 * (beyondbounds) or after it (lastwithinbounds). listingbounds adds the listing's default of 25
 * rows. scaletexts writes a scale's degree tables as csv or json lines, or as a Scala file built
 * from each degree's last row, with the bounds restated in the file's comments.
 */
#include "interim.h"

#include "text/quoting.h"

#include <charconv>
#include <cmath>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

std::string quoted(std::string_view text) { return fractions::detail::quotedtext(text); }

std::string edomessage(std::string_view text) {
    return "--edo: must be N or N<p/q>, N steps from 1 up of the octave or of p/q above 0, not " + quoted(text);
}

namespace {

// An option's value in a message, quoted as the command line quotes it.
[[noreturn]] void refuse(const char *option, const char *allowed, std::string_view text) {
    throw std::invalid_argument(std::string(option) + ": must be " + allowed + ", not " + quoted(text));
}

bool readwhole(std::string_view digits, std::uint64_t &value) {
    // Only plain digits are taken here, and the whole text must be used. A value above UINT64_MAX
    // fails in from_chars, so readcount passes it on to the number reader.
    if (digits.empty() || digits.front() < '0' || digits.front() > '9') return false;
    const char *end = digits.data() + digits.size();
    const std::from_chars_result r = std::from_chars(digits.data(), end, value);
    return r.ec == std::errc{} && r.ptr == end;
}

// A number as the command line reads NUMBER, or nothing where it is refused.
std::optional<double> numberof(const std::string &text) {
    try {
        return fractions::readnumber(text);
    } catch (const std::invalid_argument &) {
        return std::nullopt;
    }
}

// A count or a bound: a whole number from 1 up, in digits or in a form of
// the number reader whose exact value is whole (1e6, 10^6); from 2^64 up the
// largest count.
bool readcount(std::string_view text, std::uint64_t &count) {
    constexpr double beyondcounts = 18446744073709551616.0;
    // For example, "1e6" fails here because reading stops at 'e'; the number reader gives 1000000,
    // and the difference "(1e6)-1000000" is 0, so the count is 1000000.
    if (readwhole(text, count)) return count > 0;
    const std::optional<double> value = numberof(std::string(text));
    // The comparison is written as !(x >= 1) so that NaN is also refused.
    if (!value || !(*value >= 1) || std::floor(*value) != *value) return false;
    // Values from 2^64 up are clamped, since the cast below cannot hold them.
    if (*value >= beyondcounts) {
        count = UINT64_MAX;
        return true;
    }
    count = static_cast<std::uint64_t>(*value);
    // The double may be the rounding of a value that is not whole: the
    // difference, read exactly, must be 0 (or too small to tell).
    const std::optional<double> difference = numberof("(" + std::string(text) + ")-" + std::to_string(count));
    return !difference || *difference == 0;
}

}  // namespace

webbounds readbounds(const char *rows, const char *maxdenominator, const char *within) {
    webbounds b;
    const std::string_view rowstext = rows, maxtext = maxdenominator, withintext = within;
    std::uint64_t value = 0;
    // Only --rows takes "all"; it sets allrows and leaves rows empty.
    b.allrows = rowstext == "all";
    // An empty text means the option was not given, and its field stays empty.
    if (!rowstext.empty() && !b.allrows) {
        if (!readcount(rowstext, value)) refuse("--rows", "a whole number from 1 up, or all", rowstext);
        b.rows = value;
    }
    if (!maxtext.empty()) {
        if (!readcount(maxtext, value)) refuse("--max-denominator", "a whole number from 1 up", maxtext);
        b.maxdenominator = value;
    }
    if (!withintext.empty()) {
        // Read as a typed answer is: a formatted extraction of a double, with
        // blanks around it.
        std::istringstream in{std::string(withintext)};
        double e = 0;
        // The extraction skips leading blanks, and std::ws followed by eof allows only trailing
        // blanks, so " 0.5 " is read but "0.5x" is refused. The !(e >= 0) test refuses negatives
        // and NaN.
        if (!(in >> e) || !(in >> std::ws).eof() || !(e >= 0) || std::isinf(e))
            refuse("--within", "a number from 0 up", withintext);
        b.within = e;
    }
    return b;
}

webbounds listingbounds(webbounds b) {
    constexpr std::uint64_t listingrows = 25;
    // A given "all" counts as a bound here, so it keeps the table without a row limit.
    if (!b.rows && !b.allrows && !b.maxdenominator && !b.within) b.rows = listingrows;
    return b;
}

bool beyondbounds(const webbounds &b, const fractions::row &r) {
    // An infinite denominator is beyond any maxdenominator, but no row is beyond when no
    // maxdenominator is given.
    return b.maxdenominator &&
           (r.denominator.infinite || static_cast<std::uint64_t>(r.denominator.integer) > *b.maxdenominator);
}

// A NaN error (0/0) is within no bound.
bool lastwithinbounds(const webbounds &b, const fractions::row &r, std::size_t count) {
    // The table ends after this row when its error is within the bound, or when count, the rows
    // held, has reached rows.
    return (b.within && std::fabs(r.error) <= *b.within) || (b.rows && count >= *b.rows);
}

double reacheddenominator(const fractions::search &s) { return s.denominator(); }

const char *measurelabel(fractions::measure m) {
    // Every measure other than logarithmic is labelled linear.
    return m == fractions::measure::logarithmic ? "logarithmic" : "linear";
}

namespace {

// x is written as the number of a row with zero parts, so --within appears with the digits the
// listing uses for numbers.
std::string trimmed(double x) { return fractions::texts({{0, false}, {0, false}, x, 0, 0}).number; }

std::string part(const fractions::part &p, const char *infinite, const char *negativeinfinite) {
    // The sign of the integer chooses which text stands for an infinite part.
    if (p.infinite) return p.integer < 0 ? negativeinfinite : infinite;
    return std::to_string(p.integer);
}

std::string csvrow(const fractions::row &r) {
    const fractions::rowtexts t = fractions::texts(r);
    // Rows end in CRLF, matching the header that scaletexts writes.
    return part(r.numerator, "inf", "-inf") + ',' + part(r.denominator, "inf", "-inf") + ',' + t.number + ',' +
           t.error + ',' + std::to_string(r.step) + "\r\n";
}

std::string jsonfields(const fractions::row &r) {
    const fractions::rowtexts t = fractions::texts(r);
    // Infinite parts become JSON null, and the final brace closes the object that scaletexts opens
    // with the degree and pitch.
    return "\"numerator\":" + part(r.numerator, "null", "null") + ",\"denominator\":" +
           part(r.denominator, "null", "null") + ",\"number\":\"" + t.number + "\",\"error\":\"" + t.error +
           "\",\"step\":" + std::to_string(r.step) + "}\n";
}

std::string jsontext(const std::string &text) {
    std::string escaped;
    // Each backslash is doubled, so a\b becomes a\\b.
    for (const char c : text) {
        if (c == '\\') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

std::string boundstext(const webbounds &b) {
    // With no rows bound this reads "all", as in "--rows all --within 0.01".
    std::string text = "--rows " + (b.rows ? std::to_string(*b.rows) : std::string("all"));
    if (b.maxdenominator) text += " --max-denominator " + std::to_string(*b.maxdenominator);
    if (b.within) text += " --within " + trimmed(*b.within);
    return text;
}

std::string degreename(std::size_t degree, std::size_t degrees) {
    return "degree " + std::to_string(degree) + " of " + std::to_string(degrees);
}

}  // namespace

std::string scaletexts(const scale &s, const std::vector<const std::vector<fractions::row> *> &degrees,
                       fractions::numberset set, fractions::measure m, const webbounds &b, std::string_view format) {
    std::string text;
    // Only csv has a header; each json row is its own object on its own line.
    if (format == "csv") text = "degree,pitch,numerator,denominator,number,error,step\r\n";
    std::vector<scaleratio> ratios;
    for (std::size_t d = 1; d <= degrees.size(); ++d) {
        scalepitch p;
        std::string reason;
        pitchof(s, d, p, reason);
        // Degrees are counted from 1, and degree d's rows are at degrees[d - 1].
        const std::vector<fractions::row> &rows = *degrees[d - 1];
        if (format == "scl") {
            const fractions::row *last = rows.empty() ? nullptr : &rows.back();
            // For scl only each degree's last row is used, and it needs a finite positive
            // numerator and denominator. The first degree without one returns its message in place
            // of the file.
            if (!last || last->numerator.infinite || last->denominator.infinite || last->numerator.integer <= 0 ||
                last->denominator.integer <= 0)
                return degreename(d, degrees.size()) + " (" + p.text + ") has no ratio for the scale: " +
                       (last ? "its last row is " + fractions::texts(*last).fraction : std::string("no row was listed"));
            ratios.push_back({static_cast<std::uint64_t>(last->numerator.integer),
                              static_cast<std::uint64_t>(last->denominator.integer)});
            continue;
        }
        for (const fractions::row &r : rows) {
            if (format == "csv") text += std::to_string(d) + ',' + p.text + ',' + csvrow(r);
            else text += "{\"degree\":" + std::to_string(d) + ",\"pitch\":\"" + jsontext(p.text) + "\"," + jsonfields(r);
        }
    }
    if (format != "scl") return text;
    // The file's comments name the scale's origin, then the set, measure and bounds that chose
    // each degree's last row.
    return scalefile({"Made by fractions from " + s.origin,
                      std::string("each degree's last row: ") + set.label() + ", " + measurelabel(m) + " error, " +
                          boundstext(b)},
                     s.description, ratios);
}
