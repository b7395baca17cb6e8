// A row's texts, each written once, into the caller's buffer: the table's,
// the listing's lines and the library's strings are all made here.
#include <fractions/fractions.h>

#include <cstring>
#include <string>

#include "library/rows.h"
#include "search/resultrows.h"
#include "text/decimalfield.h"
#include "text/extended.h"

namespace fractions {

namespace {

// The public widths that callers size their buffers and columns by must stay equal to the widths
// the text layers write, or the table's columns would not line up with the callers' buffers.
static_assert(fractionwidth == detail::fractionwidth && fieldwidth == detail::fieldwidth,
              "the public widths are the layers' own");
// The longest line is json's with the longest parts, texts and step: 152.
static_assert(longestline >= 152, "room for the longest line");

// Returns the position after the copied bytes, so the writers below chain: each call takes the
// cursor the previous one returned, and a line's length is its end minus its start.
char *writebytes(char *at, const char *bytes, std::size_t length) {
    std::memcpy(at, bytes, length);
    return at + length;
}

// n counts the literal's terminating NUL, so n - 1 bytes are written: writeword(at, "inf") writes
// three.
template <std::size_t n>
char *writeword(char *at, const char (&word)[n]) {
    return writebytes(at, word, n - 1);
}

char *writeblanks(char *at, std::size_t count) {
    std::memset(at, ' ', count);
    return at + count;
}

char *writedigits(char *at, std::uint64_t v) { return at + detail::writeinteger(v, at); }

// A whole number with its sign.
char *writesigned(char *at, std::int64_t v) {
    // For a negative v, the cast wraps it and 0 - bits gives its magnitude in unsigned arithmetic,
    // so the lowest int64 value is written as 2^63, which negating v itself could not hold.
    if (v < 0) *at++ = '-';
    const auto bits = static_cast<std::uint64_t>(v);
    return writedigits(at, v < 0 ? 0 - bits : bits);
}

char *writetrimmed(char *at, double x) { return at + detail::writetrimmeddecimal(x, at); }

// The characters of a fraction's UTF-8 text: its bytes but those its signs
// take beyond one each.
std::size_t characters(const row &r, std::size_t length) {
    const detail::fractionsigns &s = detail::utf8signs;
    const std::size_t infinite = (r.numerator.infinite ? 1 : 0) + (r.denominator.infinite ? 1 : 0);
    // A fraction holds one division sign and one infinity sign for each infinite part, so each
    // byte those signs take beyond one is subtracted: if the division sign took 2 bytes, a
    // fraction written in 5 bytes would show as 4 characters.
    return length - (s.division.size() - 1) - infinite * (s.infinity.size() - 1);
}

// The three fields as the table shows them, in its column widths, one blank
// where the table has its vertical line; the blanks at the end are cut.
char *textline(char *at, const row &r) {
    // The padding counts characters, not bytes, so multibyte signs do not push the value's column;
    // the extra blank stands where the table draws its vertical line.
    const std::size_t length = writefraction(r, at);
    at = writeblanks(at + length, fractionwidth - characters(r, length) + 1);
    // The value's field is stepped over as a full fieldwidth, whatever the writer returns, so the
    // error starts at the same column on every line.
    detail::writedecimal(r.value, at);
    at = writeblanks(at + fieldwidth, 1);
    at = writetrimmed(at, r.error);
    *at++ = '\n';
    return at;
}

char *csvpart(char *at, const part &p) {
    // CSV keeps an infinite part's sign as inf or -inf; JSON has no infinity, so jsonpart writes
    // null and the sign is dropped.
    if (p.infinite) return p.integer < 0 ? writeword(at, "-inf") : writeword(at, "inf");
    return writesigned(at, p.integer);
}

char *jsonpart(char *at, const part &p) {
    if (p.infinite) return writeword(at, "null");
    return writesigned(at, p.integer);
}

char *csvline(char *at, const row &r) {
    at = csvpart(at, r.numerator);
    *at++ = ',';
    at = csvpart(at, r.denominator);
    *at++ = ',';
    at = writetrimmed(at, r.value);
    *at++ = ',';
    at = writetrimmed(at, r.error);
    *at++ = ',';
    at = writedigits(at, r.step);
    return writeword(at, "\r\n");  // RFC 4180
}

char *jsonline(char *at, const row &r) {
    at = writeword(at, "{\"numerator\":");
    at = jsonpart(at, r.numerator);
    at = writeword(at, ",\"denominator\":");
    at = jsonpart(at, r.denominator);
    at = writeword(at, ",\"number\":\"");
    at = writetrimmed(at, r.value);
    at = writeword(at, "\",\"error\":\"");
    at = writetrimmed(at, r.error);
    at = writeword(at, "\",\"step\":");
    at = writedigits(at, r.step);
    return writeword(at, "}\n");
}

std::string trimmedfield(double x) {
    // This goes through the public writedecimal, so the extended mode is held for the write.
    char field[fieldwidth];
    return std::string(field, writedecimal(x, field));
}

}  // namespace

std::size_t writefraction(const row &r, char *out, encoding e) {
    const detail::fractionsigns &signs = e == encoding::utf8 ? detail::utf8signs : detail::codepage437signs;
    // Infinite parts reach the layer as signed infinities through doubleof.
    return detail::writefraction(detail::doubleof(r.numerator), detail::doubleof(r.denominator), out, signs);
}

std::size_t writedecimal(double x, char *out) {
    const detail::extendedmode mode;
    return detail::writetrimmeddecimal(x, out);
}

std::size_t writeline(const row &r, lineformat f, char *out) {
    const detail::extendedmode mode;
    // The json case breaks out of the switch, so a value outside the three enumerators also writes
    // a json line and every path returns.
    switch (f) {
    case lineformat::text: return static_cast<std::size_t>(textline(out, r) - out);
    case lineformat::csv: return static_cast<std::size_t>(csvline(out, r) - out);
    case lineformat::json: break;
    }
    return static_cast<std::size_t>(jsonline(out, r) - out);
}

std::string header(lineformat f) {
    switch (f) {
    // "fraction" is padded to fractionwidth + 1 and "number" to the next field's end, so the
    // titles sit over the columns textline writes.
    case lineformat::text: {
        std::string text = "fraction";
        text.resize(fractionwidth + 1, ' ');
        text += "number";
        text.resize(fractionwidth + 1 + fieldwidth + 1, ' ');
        return text + "error\n";
    }
    case lineformat::csv: return "numerator,denominator,number,error,step\r\n";
    // JSON lines stand alone, with no header: its text is empty.
    case lineformat::json: break;
    }
    return "";
}

std::string degreeprefix(lineformat f, std::uint64_t degree, const pitch &p) {
    // The pitch texts hold digits, signs, '.', '/', '\\', '<' and '>' only:
    // CSV quotes none of them, JSON escapes the backslash.
    switch (f) {
    case lineformat::csv: return std::to_string(degree) + ',' + p.text + ',';
    case lineformat::json: {
        std::string text = "{\"degree\":" + std::to_string(degree) + ",\"pitch\":\"";
        for (const char c : p.text) text += c == '\\' ? "\\\\" : std::string(1, c);
        return text + "\",";
    }
    case lineformat::text: break;
    }
    return "";
}

std::size_t writeline(const row &r, lineformat f, char *out, std::string_view prefix) {
    if (prefix.empty()) return writeline(r, f, out);
    std::memcpy(out, prefix.data(), prefix.size());
    char *at = out + prefix.size();
    // After a prefix, json's object is the prefix's: its opening brace goes.
    const bool joined = f == lineformat::json && !prefix.empty();
    char line[longestline];
    // A json line is written aside and copied without its first byte: the prefix
    // {"degree":1,"pitch":"3/2", already opened the object, so "numerator":3,... follows it, and
    // the returned length is one byte short of prefix plus line.
    const std::size_t length = writeline(r, f, joined ? line : at);
    if (joined) std::memcpy(at, line + 1, length - 1);
    return prefix.size() + length - (joined ? 1 : 0);
}

// Only CSV gains the degree and pitch columns; the text header is unchanged and JSON's stays
// empty.
std::string scaleheader(lineformat f) { return (f == lineformat::csv ? "degree,pitch," : "") + header(f); }

std::string degreeline(std::uint64_t degree, std::uint64_t degrees, const pitch &p) {
    char number[fieldwidth];
    return "degree " + std::to_string(degree) + " of " + std::to_string(degrees) + ": " + p.text + ", number " +
           std::string(number, writedecimal(p.number, number)) + '\n';
}

rowtexts texts(const row &r) {
    char fraction[fractionbytes];
    return {std::string(fraction, writefraction(r, fraction)), trimmedfield(r.value), trimmedfield(r.error)};
}

std::string line(const row &r, lineformat f) {
    char text[longestline];
    return std::string(text, writeline(r, f, text));
}

tabletexts tabletextsof(const row &r) {
    const detail::extendedmode mode;
    // Unlike texts, these come from the layers' own makers, not the trimmed decimal writer.
    return {detail::makefractiontext(detail::doubleof(r.numerator), detail::doubleof(r.denominator)),
            detail::makefieldtext(r.value), detail::makefieldtext(r.error)};
}

std::string numbertext(double x) {
    const detail::extendedmode mode;
    char field[fieldwidth];
    // This is the layer's field writer, not the trimmed one that writedecimal uses.
    return std::string(field, detail::writedecimal(x, field));
}

}  // namespace fractions
