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
//     fractions::search s(3.14159, fractions::numberset::fromcode(1), fractions::measure::linear);
//     while (std::optional<fractions::row> r = s.next()) ...
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fractions {

// How the error of a fraction is measured: the fraction minus the number,
// or the distance in cents (1200 to the octave), positive above the number.
enum class measure { linear, logarithmic };

// The integers that numerator and denominator are taken from: all integers,
// or the numbers from 1 to 2^53 whose prime factors all lie in a set of
// primes up to 31: the p-smooth numbers (no prime factor above p), or a
// subgroup such as 2.3.7 (no factor 5, nor any above 7).
class numberset {
public:
    // By the code of the tool's menu: 1 all integers, 2 to 6 the 3-, 5-, 7-,
    // 11- and 13-smooth numbers. Any other code throws std::invalid_argument
    // with the command line's message.
    static numberset fromcode(int code);
    // A set as the command line reads its SET argument: a code of the menu,
    // a prime limit ("17-limit", the 17-smooth numbers, from 3-limit to
    // 31-limit), or two or more distinct primes up to 31 joined by dots, in
    // any order ("2.3.7"). A text that is none throws std::invalid_argument
    // with the command line's message.
    static numberset read(std::string_view text);

    // The set's name in the table's status line, such as "5-smooth" or
    // "2.3.7 subgroup": at most 23 characters.
    std::string label() const;

    bool operator==(const numberset &other) const { return id == other.id; }

private:
    // The mask of its primes (bit k for the k-th prime from 2); 0 for all
    // integers.
    explicit numberset(int set) : id(set) {}
    int id;
    friend class search;
};

// The number and the measure as the command line reads its NUMBER and
// MEASURE arguments; a text that is not one throws std::invalid_argument with
// the command line's message.
double readnumber(std::string_view text);
measure readmeasure(std::string_view text);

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

// The table's three texts of a row: the fraction with its division sign, and
// the value and the error as decimal fields (at most 16 significant digits,
// no exponent; "Error", "Infinity", "-Infinity" or "+" where a number cannot
// be shown that way). In UTF-8 ("÷", and "∞" for an infinite part), without
// the blanks the table pads them with.
struct rowtexts {
    std::string fraction;
    std::string number;
    std::string error;
};
rowtexts texts(const row &r);

// The same texts exactly as the table draws them: in code page 437 (the
// division sign 0xF6, the infinity sign 0xEC), padded with blanks to the
// widths of its columns.
struct tabletexts {
    std::array<char, 34> fraction;
    std::array<char, 19> number;
    std::array<char, 19> error;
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

// One search, from its first row to its end: an exact hit, or the set run out
// (which the set of all integers reaches only after some 2^54 steps).
class search {
public:
    search(double number, numberset set, measure m);
    // The three answers as the command line reads its arguments.
    search(std::string_view number, std::string_view set, std::string_view measure);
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
    // The denominator the walk has reached, for a report of its progress.
    double denominator() const;

    // The state of the walk, opaque here.
    struct state;

private:
    std::unique_ptr<state> walk;
};

}  // namespace fractions
