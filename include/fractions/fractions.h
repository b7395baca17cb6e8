#pragma once
// The table of fractions of a number, as a library.
//
// A search walks a set of integers along the line numerator = |number| x
// denominator and yields, in the order found, every fraction that comes
// closer to the number than all fractions before it: the rows of the table.
// Each row comes as numbers and, on request, as the table's texts, with the
// same digits on every platform. A search holds no global state: separate
// searches may run side by side, in one thread or in many.
//
//     fractions::search s(3.14159, fractions::numberset::all(), fractions::measure::linear);
//     for (const fractions::row &r : s) ...
//
// A bad argument throws std::invalid_argument with the command line's
// message. Nothing here reads a file but scale::readfile.
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#if __cplusplus < 201703L
#error "fractions.h needs C++17 or later: compile with -std=c++17 (pkg-config --cflags fractions says so)"
#endif

namespace fractions {

namespace detail {
struct setaccess;
struct scaleread;
}

// The library's version, as the program's --version gives it.
extern const char *const version;

// How the error of a fraction is measured: the fraction minus the number,
// or the distance in cents (1200 to the octave), positive above the number.
enum class measure { linear, logarithmic };

// "linear" or "logarithmic", as the table's status line names the measure.
const char *label(measure m);

// The integers that numerator and denominator are taken from: all integers,
// or the numbers from 1 to 2^53 whose prime factors all lie in a set of
// primes up to 31: the p-smooth numbers (no prime factor above p), or a
// subgroup such as 2.3.7 (no factor 5, nor any above 7).
class numberset {
public:
    static numberset all();
    // By the code of the tool's menu: 1 all integers, 2 to 6 the 3-, 5-, 7-,
    // 11- and 13-smooth numbers.
    static numberset fromcode(int code);
    // The p-smooth numbers, for a prime p from 3 to 31.
    static numberset limit(int prime);
    // The numbers made of two or more distinct primes up to 31 alone, such
    // as {2, 3, 7}, in any order.
    static numberset subgroup(const std::vector<int> &primes);
    // A set as the command line reads its SET argument: a code of the menu,
    // a prime limit ("17-limit", or "17-smooth" as the status line names
    // it, from 3 to 31), or two or more distinct primes up to 31 joined by
    // dots, in any order ("2.3.7", and "3.5", which as a number is no code).
    static numberset read(std::string_view text);

    // The set's name in the table's status line, such as "5-smooth" or
    // "2.3.7 subgroup": at most 23 characters.
    std::string label() const;

    bool operator==(const numberset &other) const { return id == other.id; }
    bool operator!=(const numberset &other) const { return id != other.id; }

private:
    // The mask of its primes (bit k for the k-th prime from 2); 0 for all
    // integers.
    explicit numberset(int set) : id(set) {}
    int id;
    friend struct detail::setaccess;
};

// The number and the measure as the command line reads its NUMBER and
// MEASURE arguments: the measure is 0 or "linear", 1, "logarithmic" or
// "cents".
double readnumber(std::string_view text);
measure readmeasure(std::string_view text);

// ---- Answers, as the tool's dialogue reads them

// Its three questions, in the order asked.
enum class question { number, set, measure };

// An answer typed or piped in, from the front of text: a formatted
// extraction of a double (so "3/2" is 3, the rest left for the next answer),
// then the question's codes (a set 1 to 6, a measure 0 or 1, exactly). used
// counts the characters the number took, blanks before it included;
// rejection is empty where the answer passed, otherwise its one-line message.
struct answer {
    double value = 0.0;
    std::size_t used = 0;
    std::string rejection;
};
// An answer is no longer than NUMBER's expression may be; a longer text is
// refused as that. Blanks may stand around an answer and an argument.
constexpr std::size_t longestanswer = 4096;
constexpr char blanks[] = " \t\n\v\f\r";
answer readanswer(question q, std::string_view text);
// The message for an input that ended before the answer to q.
std::string endofinput(question q);
// The set or the measure of a code that passed (readanswer); nothing for
// any other.
std::optional<numberset> setofcode(double code);
std::optional<measure> measureofcode(double code);

// What ends a search before its own end, each as the command line's option
// of that name; a search ends at whichever comes first. Others may join.
struct options {
    // --rows N: at most this many rows; none: all of them.
    std::optional<std::uint64_t> rows;
    // --max-denominator N: the rows end before the first one whose
    // denominator is above it (an infinite one is above every bound), so the
    // last row is the best fraction with a denominator up to N.
    std::optional<std::uint64_t> maxdenominator;
    // --within E: the rows end after the first one whose error is at most E
    // in size, in the measure's unit (cents for the logarithmic measure).
    std::optional<double> within;

    // Sets the option the command line names `name` ("rows", which also
    // takes "all", "max-denominator", "within") from its text, as the
    // command line reads it.
    void read(std::string_view name, std::string_view text);
};

// A bad option: its name as the command line gives it without the dashes
// ("max-denominator"), and the rest of the message ("must be a whole number
// from 1 up, not 0"); what() is the two joined by a blank.
class optionerror : public std::invalid_argument {
public:
    optionerror(std::string name, std::string rule);
    const std::string &option() const { return name; }
    const std::string &rule() const { return text; }

private:
    std::string name, text;
};

// A numerator or denominator: an exact integer of at most 2^53 in magnitude,
// or infinite (beyond 2^53, only at the very end of the set of all integers),
// when integer holds its sign, -1 or 1.
struct part {
    std::int64_t integer;
    bool infinite;
};

// One row: the fraction (the numerator negative for a negative number), its
// value and its signed error as the table shows them (both NaN for the first
// row 0/0 of a linear search), and the step of the walk that found it.
struct row {
    part numerator;
    part denominator;
    double value;
    double error;
    std::uint64_t step;
};

// ---- Texts
//
// The table's texts of a row, each written into the caller's buffer, which
// holds at least the constant named: the writer returns the length written.
// The fraction is the numerator, the division sign and the denominator (an
// infinite part as the infinity sign); a value or error is a decimal field:
// at most 16 significant digits, no exponent, or "Error", "Infinity",
// "-Infinity" or "+" where a number cannot be shown that way.
enum class encoding { utf8, codepage437 };
constexpr std::size_t fractionwidth = 34;  // characters of the table's fraction column
constexpr std::size_t fractionbytes = 40;  // the longest fraction in UTF-8
constexpr std::size_t fieldwidth = 19;     // characters of a decimal field
std::size_t writefraction(const row &r, char *out, encoding e = encoding::utf8);
// The field without the blanks the table fills it up with.
std::size_t writedecimal(double x, char *out);

// A row as one line of the listing, with its line end: text (the table's
// three columns in their widths, one blank between, in UTF-8, the blanks at
// the end cut), csv (RFC 4180: the parts as exact integers, "inf" or "-inf"
// for an infinite one, the texts, the step) or json (one object: the parts
// as integers or null, the texts as strings, the step). The texts hold
// nothing that CSV quotes or JSON escapes.
enum class lineformat { text, csv, json };
constexpr std::size_t longestline = 160;
std::size_t writeline(const row &r, lineformat f, char *out);
// The format's header line, with its line end; "" for json.
std::string header(lineformat f);

// The same texts as strings: UTF-8, without the table's padding.
struct rowtexts {
    std::string fraction;
    std::string number;
    std::string error;
};
rowtexts texts(const row &r);
std::string line(const row &r, lineformat f);

// The same texts exactly as the table draws them: in code page 437 (the
// division sign 0xF6, the infinity sign 0xEC), padded with blanks to the
// widths of its columns.
struct tabletexts {
    std::array<char, fractionwidth> fraction;
    std::array<char, fieldwidth> number;
    std::array<char, fieldwidth> error;
};
tabletexts tabletextsof(const row &r);

// A number as the table's fields show it, as in the status line.
std::string numbertext(double x);

// The line under the table that names its question, such as "Original
// number: 3.14159, all integers, linear error".
std::string statusline(double number, numberset set, measure m);

// A plot of rows, as an SVG image of its own: the size of each row's error
// against its denominator, both axes logarithmic with a line at each power of
// ten, the points joined in the order found, so that the fall of the error
// can be seen. Each point holds its row's fraction and error as its title
// (the name a pointer over it shows); a row with no error (0/0), an error of
// 0 or an infinite part has no point. The image is titled with the number,
// the set and the measure as the table's status line names them. The same
// rows give the same bytes on every platform. Appended to `out`.
void writeplot(std::string &out, const row *rows, std::size_t count, double number, numberset set, measure m);

// ---- Searches

// A search that could not get the memory its set's table needs, made when
// the set is first searched: what() says so, with what the table needs
// ("not enough memory for the set 31-smooth: 196 MB needed").
class memoryerror : public std::bad_alloc {
public:
    explicit memoryerror(std::string message) : text(std::move(message)) {}
    const char *what() const noexcept override { return text.c_str(); }

private:
    std::string text;
};

// One search, from its first row to its end: an exact hit, the set run out
// (which the set of all integers reaches only after some 2^54 steps), or
// one of its options.
class search {
public:
    // The number must be finite.
    search(double number, numberset set, measure m, const options &o = {});
    // The three answers as the command line reads its arguments.
    search(std::string_view number, std::string_view set, std::string_view measure, const options &o = {});
    search(search &&) noexcept;
    search &operator=(search &&) noexcept;
    ~search();

    // The next row, found now; nothing once the search has ended.
    std::optional<row> next();
    // The next rows, at most `most` of them: fewer only where the search ends.
    std::vector<row> take(std::size_t most);
    // No row will come any more.
    bool ended() const;

    double number() const;
    numberset set() const;
    measure errormeasure() const;
    const options &bounds() const;
    // The denominator the walk has reached (infinite at the very end of the
    // set of all integers), for a report of its progress.
    double reacheddenominator() const;

    // The rows as a range, each found as the loop comes to it:
    // for (const row &r : s).
    class iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = row;
        using difference_type = std::ptrdiff_t;
        using pointer = const row *;
        using reference = const row &;

        iterator() = default;
        const row &operator*() const { return *current; }
        const row *operator->() const { return &*current; }
        iterator &operator++();
        void operator++(int) { ++*this; }
        bool operator==(const iterator &other) const { return current.has_value() == other.current.has_value(); }
        bool operator!=(const iterator &other) const { return !(*this == other); }

    private:
        explicit iterator(search *s) : from(s) { ++*this; }
        search *from = nullptr;
        std::optional<row> current;
        friend class search;
    };
    iterator begin() { return iterator(this); }
    iterator end() { return iterator(); }

    // The state of the walk, opaque here.
    struct state;

private:
    std::unique_ptr<state> walk;
};

// The last row of the search with these options: with maxdenominator, the
// best fraction with a denominator up to it. In the set of all integers
// that row is found without the rows before it where rows is not given,
// at the cost of a few steps per digit of the bound; there a search with no
// option at all may not end, and is refused. Nothing where the search gives
// no row.
std::optional<row> best(double number, numberset set, measure m, const options &o);

// ---- Scales

// A scale: the pitches above its unwritten 1/1, read from the text of a
// file in the Scala format (.scl) or made as an equal division. A degree's
// rows are those of a search for its number.
struct pitch {
    std::string text;  // as written: "5/4", "76.04900", or steps such as "7\12"
    double number;     // the pitch taken exactly and rounded once to a double
};

class scale {
public:
    // The text of a Scala file: comment lines beginning with '!', a
    // description, the count of notes, then one pitch a line (cents with a
    // '.', otherwise a ratio p/q or a whole number). A text that is no scale
    // throws std::invalid_argument: "scale: line N: REASON", or with the
    // name of the file it came from, "scale \"NAME\": line N: REASON".
    static scale read(std::string_view text, std::optional<std::string_view> name = std::nullopt);
    // The file at path, read whole: the same, with the message
    // "scale \"PATH\": line N: REASON", or its reason for a file that is no
    // regular file or cannot be read. The only reading of a file here.
    static scale readfile(const std::string &path);
    // "N": the N equal steps of the octave, "N<p>" or "N<p/q>" those of the
    // period p or p/q, their pitches the steps k\N (k\N<p/q>), k from 1 to N.
    static scale edo(std::string_view text);

    const std::string &description() const { return text; }
    std::uint64_t degrees() const;
    // The pitch of a degree, from 1 (an equal division's made as asked for).
    pitch degree(std::uint64_t k) const;

private:
    static scale of(detail::scaleread &&r, std::optional<std::string_view> file);
    std::string text;
    std::vector<pitch> pitches;
    // An equal division's number of steps, and its period as written ("" for
    // the octave).
    std::uint64_t steps = 0;
    std::string period;
};

// The lines of a scale's degrees in a listing: in csv and json each row's
// line begins with the degree (from 1) and its pitch as written
// (degreeprefix, made once a degree; json's object then holds those fields
// first), out holding longestline more than the prefix; csv's header names
// them too. In text a line names the degree and its pitch above its rows
// (degreeline: "degree 1 of 12: 76.04900, number 1.044906726970206").
std::string degreeprefix(lineformat f, std::uint64_t degree, const pitch &p);
std::size_t writeline(const row &r, lineformat f, char *out, std::string_view prefix);
std::string scaleheader(lineformat f);
std::string degreeline(std::uint64_t degree, std::uint64_t degrees, const pitch &p);

// A Scala file of ratios above 0: the comment lines, the description (its
// control characters and bytes of no UTF-8 character written as \xNN), the
// count, then the ratios, one a line.
struct ratio {
    std::uint64_t numerator;
    std::uint64_t denominator;
};
std::string scalefile(const std::vector<std::string> &comments, std::string_view description,
                      const std::vector<ratio> &ratios);

// The ratio of a row above 0 with finite parts, as a scale holds it;
// nothing for any other row (0/0, 0/1, an infinite part). noratio() says why
// a degree's last row (nullptr where it has none) gives none: "degree 1 of
// 12 (76.04900) has no ratio for the scale: its last row is 0÷0".
std::optional<ratio> ratioof(const row &r);
std::string noratio(std::uint64_t degree, std::uint64_t degrees, const pitch &p, const row *last);

// The comment lines of the Scala file of each degree's last row: what it was
// made from (a file's name quoted, or "--edo N"), the set, the measure and
// the options as the command line writes them ("--rows all" where rows is
// not given).
std::vector<std::string> scalecomments(std::string_view origin, numberset set, measure m, const options &o);

// A text from outside as a message shows it: control characters (C0, DEL
// and C1) and bytes of no UTF-8 character written as \xNN, Unicode's
// bidirectional controls as \uNNNN, cut after `longest` characters with an
// ellipsis. quoted() puts it between double quotes, cut after 60
// characters, the quote and the backslash escaped.
std::string shown(std::string_view text, std::size_t longest = SIZE_MAX);
constexpr std::size_t longestquoted = 60;
std::string quoted(std::string_view text);

}  // namespace fractions
