/*
 * Tests listing and listscale, which print the rows of a fraction search for one number, or for
 * each degree of a scale, as text, csv, json, svg or a Scala file, and read from the given stream
 * any answer the arguments left out. Each case resets the shared memoryconsole streams and the
 * stepping clock with startlisting, runs a listing into those streams and checks what was written,
 * the exit status and how the listing ended. The text listing is checked against the table view,
 * which tablerows draws page by page and turns into plain lines. Progress lines on standard error
 * are parsed with readprogress, so the tests can check when they are drawn and how they are
 * cleared.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/listing.h"
#include "library/rows.h"
#include "search/measure.h"
#include "search/resultrows.h"
#include "text/extended.h"
#include "ui/uifixture.h"

using namespace fractions::detail;

namespace {

using memoryconsole::streams;

// A clock that moves on by one step at every reading.
std::uint64_t clocknow = 0;
// The amount added at each reading; 0 holds the clock at 0 for the whole listing.
std::uint64_t clockstep = 0;
// Adds the step before it returns, so the first reading is one step, not 0.
std::uint64_t steppingclock() { return clocknow += clockstep; }

constexpr std::uint64_t millisecond = 1000000;  // the in-memory counter runs in nanoseconds

// Must come before each listing: it clears the shared streams and sets the clock back to 0, so no
// case sees another case's writes or readings.
void startlisting(std::uint64_t step = 0) {
    startfresh();
    streams = memoryconsole::standardstreams{};
    clocknow = 0;
    clockstep = step;
}

// Puts the input in a stream that the listing reads for its missing answers, as it would read
// standard input, and gives it the stepping clock.
int list(const givenanswers &given, const listingoptions &options, const std::string &input = "") {
    std::istringstream in(input);
    return listing(options, given, in, steppingclock);
}

// Options as after --rows N: rowsgiven marks the count as given, so it is not replaced by the
// default.
listingoptions rows(std::uint64_t count, listformat format = listformat::text) {
    listingoptions options;
    options.given.rows = count;
    options.rowsgiven = true;
    options.format = format;
    return options;
}

// Options as after --rows all: given, with no count, so only a bound or the end of the search
// stops the rows.
listingoptions allrows() {
    listingoptions options;
    options.rowsgiven = true;
    return options;
}

std::vector<std::string> lines(const std::string &text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

// A line of the table on the screen as the text listing has it: the first
// vertical line dropped, the others blanks, the blanks at the end cut.
std::string astext(std::string line) {
    // The bar takes several bytes in UTF-8, so its size is used, not 1. On a line of blanks alone,
    // find_last_not_of gives npos, and npos + 1 wraps to 0, so the line becomes empty.
    const std::string bar = "│";
    line.erase(0, bar.size());
    for (std::size_t at = line.find(bar); at != std::string::npos; at = line.find(bar))
        line.replace(at, bar.size(), " ");
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

// The header and the first rows that the table view shows, page after page.
std::string tablerows(double target, int numtype, int errortype, std::size_t count) {
    startfresh();
    tablerun run;
    opentable(run, target, numtype, errortype);
    findrows(run, count);
    // The search may end before count, so only the rows found are kept.
    const std::size_t found = run.table.rows.size();
    std::vector<std::string> rows(found);
    std::string header;
    // The first == 1 test makes one pass when nothing is found, so the header is still read.
    for (std::size_t first = 1; first == 1 || first <= found; first += pagestep) {
        run.view.scrollpoint = static_cast<double>(first);
        maketable(run);
        const std::vector<std::string> screen = lines(memoryconsole::screentext(run.console.screen));
        header = astext(screen[1]);
        // The last page may be partial, and first + i <= found keeps the blank lines below it out
        // of the rows.
        for (std::size_t i = 0; i < pagerows && first + i <= found; ++i)
            rows[first + i - 1] = astext(screen[firstrow + i]);
    }
    std::string text = header + "\n";
    for (const std::string &row : rows) text += row + "\n";
    return text;
}

// The text listing must equal the table's rows byte for byte, header included, with status 0,
// nothing on error and a finished ending.
TEST(Listing, TheTextListingIsTheRowsTheTableShows) {
    // SIZE_MAX asks findrows for every row and gives the listing allrows.
    const std::size_t all = SIZE_MAX;
    const struct {
        double target;
        int numtype, errortype;
        std::size_t rows;
    } cases[] = {
        {3.14159, 1, 0, 25},
        {3.14159, 1, 1, 25},
        {100.5001, 1, 0, 45},
        {-2.5e-3, 2, 0, 30},
        {0.75, 2, 0, all},  // ends after five rows
        {1.4983070768766815, 3, 1, all},
        {123456.789, 6, 1, 40},
        {1e300, 1, 0, all},  // ends on infinity over infinity
        {1e20, 5, 1, 25},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.target << " in set " << c.numtype << ", measure " << c.errortype);
        const std::string expected = tablerows(c.target, c.numtype, c.errortype, c.rows);
        startlisting();
        EXPECT_EQ(list(given(c.target, c.numtype, c.errortype), c.rows == all ? allrows() : rows(c.rows)), 0);
        EXPECT_EQ(streams.output, expected);
        EXPECT_EQ(streams.error, "");
        EXPECT_TRUE(streams.listing);
        EXPECT_EQ(streams.ending, platform::listingend::finished);
    }
}

// The expected plot is made by writeplot from a separate search's first rows. The listing must
// therefore write the same plot from the rows it listed: 4 of the 25 asked for when the search
// ends first.
TEST(Listing, SvgIsThePlotOfTheRowsListedWrittenAtTheEnd) {
    const struct {
        double target;
        int numtype, errortype;
        listingoptions options;
        std::size_t rows;
    } cases[] = {
        {3.14159, 1, 0, rows(40, listformat::svg), 40},
        {1.4983070768766815, 3, 1, rows(25, listformat::svg), 4},  // the search ends first
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.target);
        fractions::search search(c.target, fractions::numberset::fromcode(c.numtype),
                                 c.errortype ? fractions::measure::logarithmic : fractions::measure::linear);
        // take returns fewer rows than asked when the search runs out.
        const std::vector<fractions::row> found = search.take(c.rows);
        std::string expected;
        fractions::writeplot(expected, found.data(), found.size(), search.number(), search.set(),
                             search.errormeasure());
        startlisting();
        EXPECT_EQ(list(given(c.target, c.numtype, c.errortype), c.options), 0);
        EXPECT_EQ(streams.output, expected);
        EXPECT_EQ(streams.error, "");
    }
}

// A row is made from two parts, with the linear error from 3.14159 and step 42. Parts print
// exactly, 2^53 = 9007199254740992 included. An infinite part is inf or -inf in csv but null in
// json, while number and error are the texts the table shows, "Error" where undefined. Csv lines
// end in CR LF, json lines in LF.
TEST(Listing, CsvAndJsonGiveThePartsExactlyAndTheTextsAsShown) {
    const struct {
        double number1, number2;
        const char *csv, *json;
    } cases[] = {
        {0, 0, "0,0,Error,Error,42\r\n",
         R"({"numerator":0,"denominator":0,"number":"Error","error":"Error","step":42})"},
        {-355, 113, "-355,113,-3.141592920353982,-6.283182920353982,42\r\n",
         R"({"numerator":-355,"denominator":113,"number":"-3.141592920353982","error":"-6.283182920353982","step":42})"},
        {9007199254740992, 9007199254740991, "9007199254740992,9007199254740991,1,-2.14159,42\r\n",
         R"({"numerator":9007199254740992,"denominator":9007199254740991,"number":"1","error":"-2.14159","step":42})"},
        {INFINITY, INFINITY, "inf,inf,Error,Error,42\r\n",
         R"({"numerator":null,"denominator":null,"number":"Error","error":"Error","step":42})"},
        {-INFINITY, 7, "-inf,7,-Infinity,-Infinity,42\r\n",
         R"({"numerator":null,"denominator":7,"number":"-Infinity","error":"-Infinity","step":42})"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.csv);
        const extendedmode mode;
        const fractions::row row =
            rowof(makerow(measureof(3.14159, measurekind::linear), c.number1, c.number2, 42));
        EXPECT_EQ(fractions::line(row, fractions::lineformat::csv), c.csv);
        EXPECT_EQ(fractions::line(row, fractions::lineformat::json), std::string(c.json) + "\n");
    }
    EXPECT_EQ(fractions::header(fractions::lineformat::csv), "numerator,denominator,number,error,step\r\n");
    // Json has no header line, so the header is empty.
    EXPECT_EQ(fractions::header(fractions::lineformat::json), "");
}

// The last row each bound lets through, and the number of rows. Without
// --rows a bound ends the rows, however many come before it; with neither,
// a page does.
TEST(Listing, BoundsEndTheRowsWhereTheyAreReached) {
    const std::optional<std::uint64_t> nodenominator, norows;
    const std::optional<double> noerror;
    const struct {
        double target;
        int numtype, errortype;
        std::optional<std::uint64_t> maxdenominator;
        std::optional<double> within;
        std::optional<std::uint64_t> rows;  // --rows, 0 for all, none when not given
        std::size_t printed;
        const char *last;
    } cases[] = {
        {3.141592653589793, 1, 0, 1000, noerror, 0, 17, "355÷113"},
        {3.141592653589793, 1, 0, 113, noerror, 0, 17, "355÷113"},  // the bound itself passes
        {3.141592653589793, 1, 0, 112, noerror, 0, 16, "333÷106"},
        {3.141592653589793, 1, 0, 1000, noerror, 5, 5, "13÷4"},      // --rows first
        {3.141592653589793, 1, 0, nodenominator, 1e-3, 0, 10, "201÷64"},
        {3.141592653589793, 1, 0, 100, 1e-9, 0, 15, "311÷99"},     // the denominator first
        {1.4983070768766815, 6, 1, nodenominator, 0.5, 0, 4, "364÷243"},  // in cents
        {0.75, 2, 0, nodenominator, 0.0, 0, 5, "3÷4"},             // an exact hit
        {1e300, 1, 0, 1, noerror, 0, 2, "1÷1"},  // its last row, ∞÷∞, is beyond every bound
        {3.141592653589793, 1, 0, 1000000, noerror, norows, 170, "3126535÷995207"},
        {1.4142135623730951, 1, 0, nodenominator, 1e-12, norows, 26, "1607521÷1136689"},
        {1.4983070768766815, 6, 1, nodenominator, 0.001, norows, 7, "6874963317376÷4588485305625"},
        {3.141592653589793, 1, 0, nodenominator, noerror, norows, 25, "54648÷17395"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.target << " in set " << c.numtype << ", measure " << c.errortype
                                        << ", last row " << c.last);
        startlisting();
        listingoptions options;
        options.rowsgiven = c.rows.has_value();
        // An optional compared with 0: for none the test holds and the count stays empty with
        // rowsgiven false, for 5 it sets 5, and for 0 it is skipped, leaving all rows given.
        if (c.rows != std::uint64_t{0}) options.given.rows = c.rows;
        options.given.maxdenominator = c.maxdenominator;
        options.given.within = c.within;
        EXPECT_EQ(list(given(c.target, c.numtype, c.errortype), options), 0);
        const std::vector<std::string> printed = lines(streams.output);
        ASSERT_EQ(printed.size(), c.printed + 1);
        EXPECT_EQ(printed.back().substr(0, printed.back().find(' ')), c.last);
    }
}

// The dialogue's questions and menu as written to standard error when standard input is a
// terminal; set codes 1 to 6 are the integers and the 3- to 13-smooth sets.
const std::string menuandquestions =
    "What number you want to convert to fractions?\n"
    "1. all integers\n2. 3-smooth\n3. 5-smooth\n4. 7-smooth\n5. 11-smooth\n6. 13-smooth\n"
    "Choose a number set you want fractions to be made of\n"
    "Choose error type: linear (0) or logarithmic (1)\n";

// Answers given as arguments, the rest on standard input (a terminal or
// not), and what the listing then does: its status and standard error.
struct answerscase {
    givenanswers given;
    const char *input;
    bool terminal;
    int status;
    std::string err;
};

// Words are read across blank lines, and whatever follows the third answer is left unread. When
// standard input is a terminal, only the questions still open are shown, as the last case shows
// with just the measure's question.
TEST(Listing, ReadsTheAnswersNotGivenAsTheDialogueDoes) {
    // Three rows of 1.5 in the 3-smooth set, linear: what every accepted case must print.
    const std::string firstrows = tablerows(1.5, 2, 0, 3);
    const std::string set = "fractions: set must be 1 to 6, ";
    const std::string measure = "fractions: measure must be 0 (linear) or 1 (logarithmic), ";
    const answerscase cases[] = {
        {{}, "1.5 2 0", false, 0, ""},
        {{}, "1.5\n\n2.0\n-0\n", false, 0, ""},
        {{}, "1.5 2 0x", false, 0, ""},  // the rest stays unread
        {given(1.5), "2 0", false, 0, ""},
        {given(1.5, 2), " 0 ", false, 0, ""},
        {{}, "1.5 2 0", true, 0, menuandquestions},
        {{}, "", false, 1, "fractions: number must be a decimal number, but the input ended\n"},
        {{}, "abc 2 0", false, 1, "fractions: number must be a decimal number, not \"abc\"\n"},
        {{}, "1e999 2 0", false, 1,
         "fractions: number must be at most 1.7976931348623157e308 in size, not \"1e999\"\n"},
        {{}, "1.5 7 0", false, 1, set + "not \"7\"\n"},
        {{}, "1.5 2.5 0", false, 1, set + "not \"2.5\"\n"},
        {{}, "1.5", false, 1, set + "but the input ended\n"},
        {{}, "1.5 2x 0", false, 1, measure + "not \"x\"\n"},  // the set is 2, then x is no measure
        {{}, "1.5 2", false, 1, measure + "but the input ended\n"},
        {given(1.5, 2), "1e999", false, 1, measure + "not \"1e999\"\n"},
        {given(1.5, 2), "7", true, 1, "Choose error type: linear (0) or logarithmic (1)\n" + measure + "not \"7\"\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input);
        startlisting();
        // Index 0 is standard input; only it decides whether the questions are shown.
        streams.terminal[0] = c.terminal;
        EXPECT_EQ(list(c.given, rows(3), c.input), c.status);
        // A refused answer ends the run before the listing starts: no rows, and streams.listing
        // stays false.
        EXPECT_EQ(streams.output, c.status == 0 ? firstrows : "");
        EXPECT_EQ(streams.error, c.err);
        EXPECT_EQ(streams.listing, c.status == 0);
    }
}

// An answer is no longer than the command line's NUMBER may be: a longer
// one is refused once 4097 characters of it have come.
TEST(Listing, RefusesAnAnswerLongerThanTheCommandLinesNumber) {
    // 4096 zeros are accepted as a number; 4097 are refused, quoted as 60 zeros and an ellipsis,
    // for whichever answer they stand in.
    const std::string longest(4096, '0'), longer(4097, '0');
    const std::string quoted = '"' + std::string(60, '0') + "...\": longer than 4096 characters\n";
    const struct {
        std::string input;
        int status;
        std::string err;
    } cases[] = {
        {longest + " 2 0", 0, ""},
        {longer + " 2 0", 1, "fractions: number must be a decimal number, not " + quoted},
        {longer + std::string(100000, '0'), 1, "fractions: number must be a decimal number, not " + quoted},
        {"1.5 " + longer + " 0", 1, "fractions: set must be 1 to 6, not " + quoted},
        {"1.5 2 " + longer, 1, "fractions: measure must be 0 (linear) or 1 (logarithmic), not " + quoted},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input.size());
        startlisting();
        EXPECT_EQ(list({}, rows(3), c.input), c.status);
        EXPECT_EQ(streams.error, c.err);
    }
}

// No fraction is a finite number of cents from 0: the listing says so rather
// than print a header alone.
TEST(Listing, RefusesTheLogarithmicErrorFromZero) {
    const struct {
        givenanswers given;
        const char *input;
    } cases[] = {
        {given(0.0, 1, 1), ""},
        {given(-0.0, 6, 1), ""},
        {{}, "1e-999 2 1"},  // a decimal below the smallest double is 0, as typed
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input);
        startlisting();
        EXPECT_EQ(list(c.given, allrows(), c.input), 1);
        EXPECT_EQ(streams.output, "");
        EXPECT_EQ(streams.error,
                  "fractions: the logarithmic error from 0 is undefined: no fraction is a finite number of cents from 0\n");
    }
    startlisting();
    // With the linear measure, 0 lists normally.
    EXPECT_EQ(list(given(0.0, 1, 0), allrows()), 0);
    EXPECT_EQ(lines(streams.output).size(), 3u);  // the header, 0÷0 and 0÷1
}

// Takes word off the front of text, if it stands there.
bool takeword(std::string_view &text, std::string_view word) {
    // On a mismatch text is left as it was, so the caller may try another word.
    if (text.substr(0, word.size()) != word) return false;
    text.remove_prefix(word.size());
    return true;
}

// Takes the whole number off the front of text, if one stands there.
std::optional<std::uint64_t> takecount(std::string_view &text) {
    // find_first_not_of gives npos when the text is all digits, and min turns that into the whole
    // length.
    const std::size_t digits = std::min(text.find_first_not_of("0123456789"), text.size());
    if (digits == 0) return std::nullopt;
    const std::uint64_t count = std::stoull(std::string(text.substr(0, digits)));
    text.remove_prefix(digits);
    return count;
}

// A progress line: "fractions: [degree K of N: ]R rows, denominator D" and
// what follows it. Gives K (0 without a degree) and R.
struct progressline {
    std::uint64_t degree = 0, rows = 0;
    std::string_view rest;
};
// Returns none unless the whole form matches. The degree part may be missing, and its N is checked
// but not kept. Example: "fractions: degree 2 of 2: 151 rows, denominator 9" gives degree 2, rows
// 151 and an empty rest.
std::optional<progressline> readprogress(std::string_view line) {
    progressline read;
    if (!takeword(line, "fractions: ")) return std::nullopt;
    if (takeword(line, "degree")) {
        std::optional<std::uint64_t> degree;
        if (!takeword(line, " ") || !(degree = takecount(line)) || !takeword(line, " of ") || !takecount(line) ||
            !takeword(line, ": "))
            return std::nullopt;
        read.degree = *degree;
    }
    const std::optional<std::uint64_t> rows = takecount(line);
    if (!rows || !takeword(line, " rows, denominator ") || !takecount(line)) return std::nullopt;
    read.rows = *rows;
    read.rest = line;
    return read;
}

// Standard error's text between its carriage returns, from its start.
std::vector<std::string> returnparts(const std::string &error) {
    // Each progress line is drawn from a carriage return, so the text before the first one is part
    // 0.
    std::vector<std::string> parts;
    std::istringstream in(error);
    for (std::string part; std::getline(in, part, '\r');) parts.push_back(part);
    // An empty error still gives one part, so the callers can read parts[0] without a check.
    if (parts.empty()) parts.emplace_back();
    return parts;
}

// The row counts of the progress lines drawn; the last one is cleared.
std::vector<std::uint64_t> progressdrawn(const std::string &error) {
    // Part 0 must be empty, since nothing comes before the first line. A part that is a progress
    // line without a degree, with only blanks after it, adds its count and widens the clearing
    // width. Every other part must be blanks two wider than the widest line so far.
    std::vector<std::uint64_t> counts;
    std::size_t width = 0;
    const std::vector<std::string> parts = returnparts(error);
    EXPECT_EQ(parts[0], "");
    for (std::size_t k = 1; k < parts.size(); ++k) {
        const std::string &part = parts[k];
        const std::optional<progressline> line = readprogress(part);
        if (line && line->degree == 0 && line->rest.find_first_not_of(' ') == std::string_view::npos) {
            counts.push_back(line->rows);
            width = std::max(width, part.size());
        } else {
            EXPECT_EQ(part, std::string(width + 2, ' ')) << "the clearing blanks, the echo of ^C included";
        }
    }
    return counts;
}

// At a millisecond a row the first line comes at row 501, just past half a second, then every 250
// rows. It is drawn only when output is not a terminal, error is, and the listing is in the
// foreground; with 2 foreground checks it is drawn twice, then no more. Every case must leave
// listingundo empty and write all its rows.
TEST(Listing, ShowsProgressAfterHalfASecondOnlyWithStandardErrorATerminalInTheForeground) {
    const std::vector<std::uint64_t> drawn = {501, 751, 1001, 1251, 1501, 1751};
    const struct {
        bool outputterminal, errorterminal;
        std::uint64_t foregroundchecks;  // before the listing is a job in the background
        std::uint64_t rows;
        std::vector<std::uint64_t> drawn;
    } cases[] = {
        {false, true, UINT64_MAX, 2000, drawn},
        {false, true, UINT64_MAX, 500, {}},
        {false, false, UINT64_MAX, 2000, {}},
        {true, true, UINT64_MAX, 2000, {}},  // the rows themselves go to the terminal
        {false, true, 0, 2000, {}},          // started in the background
        {false, true, 2, 2000, {501, 751}},  // moved there: the line went with the stop
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows, a millisecond each, " << c.foregroundchecks);
        startlisting(millisecond);
        streams.terminal[1] = c.outputterminal;
        streams.terminal[2] = c.errorterminal;
        streams.foregroundchecks = c.foregroundchecks;
        EXPECT_EQ(list(given(1e-9, 1, 0), rows(c.rows)), 0);
        EXPECT_EQ(progressdrawn(streams.error), c.drawn);
        if (c.drawn.empty()) {
            EXPECT_EQ(streams.error, "");
        }
        EXPECT_EQ(streams.listingundo, "");
        EXPECT_EQ(lines(streams.output).size(), c.rows + 1);
    }
}

TEST(Listing, WritesWholeRowsEveryFiftyMillisecondsOrThirtyTwoKilobytes) {
    // 32 KiB; a write is made once this many bytes have gathered.
    constexpr std::size_t flushbytes = 32768;
    // The most bytes the tests allow one row to add past the flush size.
    constexpr std::size_t longestrow = 80;
    const struct {
        std::uint64_t step;
        bool bysize;
    } cases[] = {
        {millisecond, false},  // 2000 rows in two seconds: a write every 50 ms
        {1000, true},          // in two milliseconds: a write for every 32 KiB
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.step);
        startlisting(c.step);
        EXPECT_EQ(list(given(1e-9, 1, 0), rows(2000)), 0);
        // Two seconds of rows at one write every 50 ms is 40 writes; the size case has no set
        // count.
        if (!c.bysize) {
            EXPECT_EQ(streams.outputwrites.size(), 40u);
        }
        std::size_t written = 0;
        for (std::size_t i = 0; i < streams.outputwrites.size(); ++i) {
            written += streams.outputwrites[i];
            // written - 1 is the last byte of the write; it must be a newline so that no row is
            // split between two writes.
            EXPECT_EQ(streams.output[written - 1], '\n');
            if (c.bysize && i + 1 < streams.outputwrites.size()) {
                EXPECT_GE(streams.outputwrites[i], flushbytes);
                EXPECT_LT(streams.outputwrites[i], flushbytes + longestrow);
            }
        }
        EXPECT_EQ(written, streams.output.size());
    }
}

// An interrupt after a given number of polls, or a reader with no room, ends the listing with
// status 0 and no message. The rows written are the table's first rows, and ending records which
// of the two ended it.
TEST(Listing, EndsEarlyWithTheWholeRowsFoundAndNoMessage) {
    const struct {
        const char *what;
        std::uint64_t pollsbeforeinterrupt;
        std::size_t readerroom;
        std::size_t rows;
        std::vector<std::uint64_t> drawn;
        platform::listingend ending;
    } cases[] = {
        {"interrupted after ten rows", 10, SIZE_MAX, 10, {}, platform::listingend::interrupted},
        {"interrupted at once", 0, SIZE_MAX, 0, {}, platform::listingend::interrupted},
        {"interrupted with the progress shown", 600, SIZE_MAX, 600, {501}, platform::listingend::interrupted},
        {"the reader gone at once", UINT64_MAX, 0, 0, {}, platform::listingend::readergone},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string expected = tablerows(1e-9, 1, 0, c.rows);
        startlisting(millisecond);
        streams.terminal[2] = true;
        streams.pollsbeforeinterrupt = c.pollsbeforeinterrupt;
        streams.readerroom = c.readerroom;
        EXPECT_EQ(list(given(1e-9, 1, 0), allrows()), 0);
        // A reader with no room takes nothing, so nothing is expected on output.
        EXPECT_EQ(streams.output, c.readerroom == 0 ? "" : expected);
        EXPECT_EQ(progressdrawn(streams.error), c.drawn);
        EXPECT_EQ(streams.ending, c.ending);
    }
}

// A failing write gives status 1, no rows and one line naming the system's reason.
TEST(Listing, ReportsRowsThatCannotBeWritten) {
    startlisting(millisecond);
    streams.writefailure = "No space left on device";
    EXPECT_EQ(list(given(3.14159, 1, 0), rows(25)), 1);
    EXPECT_EQ(streams.output, "");
    EXPECT_EQ(streams.error, "fractions: the rows could not be written: No space left on device\n");
}

// What could not be written is named: a scale's rows, or its file.
TEST(Listing, ReportsAScalesRowsOrFileThatCannotBeWritten) {
    // A scale's failing write names the rows in text and csv, and names the scale file in scl.
    const struct {
        listformat format;
        const char *what;
    } cases[] = {
        {listformat::text, "the rows"},
        {listformat::csv, "the rows"},
        {listformat::scl, "the scale file"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        startlisting();
        streams.writefailure = "File too large";
        std::istringstream in;
        EXPECT_EQ(listscale(rows(1, c.format), fractions::scale::edo("12"), "--edo 12", given({}, 4, 1), in, steppingclock), 1);
        EXPECT_EQ(streams.error, std::string("fractions: ") + c.what + " could not be written: File too large\n");
    }
}

// ---- Scales

int listthescale(const fractions::scale &s, const givenanswers &given, const listingoptions &options,
                 const std::string &input = "", const std::string &origin = "") {
    std::istringstream in(input);
    return listscale(options, s, origin, given, in, steppingclock);
}

fractions::scale scaleof(const std::string &text) { return fractions::scale::read(text); }

// A rows of 0 leaves the count empty; with rowsgiven set, that means all rows.
listingoptions bounded(listformat format, std::uint64_t rows, std::optional<std::uint64_t> maxdenominator,
                       std::optional<double> within) {
    listingoptions options;
    options.format = format;
    if (rows != 0) options.given.rows = rows;
    options.rowsgiven = true;
    options.given.maxdenominator = maxdenominator;
    options.given.within = within;
    return options;
}

// Each degree's rows are those of a listing of its pitch alone, bounds and
// all: the text listing under one header, a line naming the degree before
// them; csv and json with the degree and the pitch first.
TEST(Listing, AScaleListsEachDegreeAsAListingOfItsPitch) {
    // The scale has two degrees, 76.049 cents and 5/4; the words after a pitch are not part of its
    // text.
    const fractions::scale s = scaleof("two\n 2\n 76.049 C sharp\n 5/4\n");
    const char *const degreelines[] = {"degree 1 of 2: 76.049, number 1.044906726970206",
                                       "degree 2 of 2: 5/4, number 1.25"};
    const std::optional<std::uint64_t> nodenominator;
    const std::optional<double> noerror;
    const struct {
        int numtype, errortype;
        std::uint64_t rows;  // 0 for all
        std::optional<std::uint64_t> maxdenominator;
        std::optional<double> within;
    } cases[] = {
        {4, 1, 5, nodenominator, noerror},
        {1, 0, 0, 1000, noerror},
        {6, 1, 0, nodenominator, 1.0},
        {3, 0, 0, 100, 1e-3},
    };
    for (const auto &c : cases)
        for (const listformat format : {listformat::text, listformat::csv, listformat::json}) {
            SCOPED_TRACE(testing::Message() << "set " << c.numtype << ", measure " << c.errortype << ", rows "
                                            << c.rows << ", format " << static_cast<int>(format));
            const listingoptions options = bounded(format, c.rows, c.maxdenominator, c.within);
            std::string expected;
            for (std::size_t degree = 1; degree <= 2; ++degree) {
                const fractions::pitch p = s.degree(degree);
                startlisting();
                ASSERT_EQ(list(given(p.number, c.numtype, c.errortype), options), 0);
                std::vector<std::string> alone = lines(streams.output);
                // Json has no header, so an empty line is put first to keep its rows from index 1
                // on, as in text and csv.
                if (format == listformat::json) alone.insert(alone.begin(), "");
                if (degree == 1 && format == listformat::text) expected += alone[0] + "\n";
                if (degree == 1 && format == listformat::csv) expected += "degree,pitch," + alone[0] + "\n";
                if (format == listformat::text) expected += std::string(degreelines[degree - 1]) + "\n";
                for (std::size_t i = 1; i < alone.size(); ++i) {
                    const std::string d = std::to_string(degree);
                    if (format == listformat::text) expected += alone[i] + "\n";
                    if (format == listformat::csv) expected += d + "," + p.text + "," + alone[i] + "\n";
                    if (format == listformat::json)
                        expected += "{\"degree\":" + d + ",\"pitch\":\"" + p.text + "\"," + alone[i].substr(1) + "\n";
                }
            }
            startlisting();
            EXPECT_EQ(listthescale(s, given({}, c.numtype, c.errortype), options), 0);
            EXPECT_EQ(streams.output, expected);
            EXPECT_EQ(streams.error, "");
            EXPECT_EQ(streams.ending, platform::listingend::finished);
        }
    startlisting();
    // Degree 1 of 3 steps is 1\3, a third of an octave, 1200 / 3 = 400 cents; its first row, 1/1,
    // is 400 cents below, so the error is -400.
    EXPECT_EQ(listthescale(fractions::scale::edo("3"), given({}, 1, 1), bounded(listformat::json, 1, nodenominator, noerror)), 0);
    EXPECT_EQ(lines(streams.output)[0],
              R"({"degree":1,"pitch":"1\\3","numerator":1,"denominator":1,"number":"1","error":"-400","step":3})");
}

TEST(Listing, AScalesFileHoldsTheLastRowOfEachDegree) {
    // The Scala file keeps the scale's name and count, puts each degree's last row in place of the
    // degree and heads the file with its origin and the options used: 76.049 cents becomes 256/245
    // in the 7-smooth set within 1 cent.
    const fractions::scale s = scaleof("! three.scl\nthree\n 3\n 76.049\n 5/4\n 2/1\n");
    startlisting();
    EXPECT_EQ(listthescale(s, given({}, 4, 1), bounded(listformat::scl, 0, {}, 1.0), "", "\"three.scl\""), 0);
    EXPECT_EQ(streams.output,
              "! Made by fractions from \"three.scl\"\n"
              "! each degree's last row: 7-smooth, logarithmic error, --rows all --within 1\n"
              "!\nthree\n 3\n!\n 256/245\n 5/4\n 2/1\n");
    EXPECT_EQ(streams.error, "");
}

// A ratio of the file is above 0 and finite; a degree without one writes
// nothing and says which.
TEST(Listing, AScalesFileIsNotWrittenWhereADegreeHasNoRatio) {
    // A degree far above 1, 1 followed by 300 zeros in cents.
    const std::string far = "far\n 1\n 1" + std::string(300, '0') + "\n";
    const struct {
        std::string scale;
        std::uint64_t rows;
        std::string err;
    } cases[] = {
        {"three\n 3\n 76.049\n 5/4\n 2/1\n", 1, "degree 1 of 3 (76.049) has no ratio for the scale: its last row is 0÷0"},
        {"low\n 1\n -2400.0\n", 2, "degree 1 of 1 (-2400.0) has no ratio for the scale: its last row is 0÷1"},
        {far, 0, "degree 1 of 1 (1" + std::string(300, '0') + ") has no ratio for the scale: its last row is ∞÷∞"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.err);
        startlisting();
        // The listing writes nothing, fails with status 1, and names the degree, its pitch and its
        // last row, which is 0÷0, 0÷1 or ∞÷∞.
        EXPECT_EQ(listthescale(scaleof(c.scale), given({}, 1, 0), bounded(listformat::scl, c.rows, {}, {})), 1);
        EXPECT_EQ(streams.output, "");
        EXPECT_EQ(streams.error, "fractions: " + c.err + "\n");
    }
}

TEST(Listing, AScaleTakesTheSetAndTheMeasureAsTheDialogueDoes) {
    // The expected output is the listing made with every answer given, and each case must
    // reproduce it.
    const fractions::scale s = scaleof("one\n 1\n 3/2\n");
    startlisting();
    ASSERT_EQ(listthescale(s, given({}, 4, 1), rows(3)), 0);
    const std::string listed = streams.output;
    // Drops the first line, the number's question, which a scale never asks.
    const std::string questions = menuandquestions.substr(menuandquestions.find('\n') + 1);
    const answerscase cases[] = {
        {{}, "4 1", false, 0, ""},
        {{}, "4 1", true, 0, questions},  // no number is asked for
        {given({}, 4), " 1 ", false, 0, ""},
        {{}, "7 1", false, 1, "fractions: set must be 1 to 6, not \"7\"\n"},
        {{}, "4", false, 1, "fractions: measure must be 0 (linear) or 1 (logarithmic), but the input ended\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input);
        startlisting();
        streams.terminal[0] = c.terminal;
        EXPECT_EQ(listthescale(s, c.given, rows(3), c.input), c.status);
        EXPECT_EQ(streams.output, c.status == 0 ? listed : "");
        EXPECT_EQ(streams.error, c.err);
    }
}

// The degrees one after another are one listing: one progress line, which
// names the degree, and an end as early as a listing's.
TEST(Listing, AScaleEndsEarlyAndShowsItsProgressAsAListingDoes) {
    // Two tiny pitches, slow at a row per millisecond. Degree 1's 600 rows take 600 ms, so its
    // line shows at row 501; the clock runs on across degrees while the count starts over, so the
    // lines at 751 and 1001 ms show degree 2's rows 151 and 401.
    const fractions::scale s = scaleof("slow\n 2\n 1/1000000000\n 1/999999999\n");
    const struct {
        const char *what;
        listformat format;
        std::uint64_t pollsbeforeinterrupt;
        std::size_t readerroom;
        std::size_t lines;
        platform::listingend ending;
        std::vector<std::string> drawn;  // degree:rows of each progress line, a millisecond a row
    } cases[] = {
        {"finished", listformat::text, UINT64_MAX, SIZE_MAX, 1 + 2 * 601, platform::listingend::finished,
         {"1:501", "2:151", "2:401"}},
        {"interrupted in degree 2", listformat::text, 900, SIZE_MAX, 1 + 601 + 1 + 300,
         platform::listingend::interrupted, {"1:501", "2:151"}},
        {"interrupted, its file unwritten", listformat::scl, 900, SIZE_MAX, 0, platform::listingend::interrupted,
         {"1:501", "2:151"}},
        {"the reader gone at once", listformat::csv, UINT64_MAX, 0, 0, platform::listingend::readergone, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        startlisting(millisecond);
        streams.terminal[2] = true;
        streams.pollsbeforeinterrupt = c.pollsbeforeinterrupt;
        streams.readerroom = c.readerroom;
        // Each degree lists 600 rows, giving 601 lines with its degree line, after one header.
        EXPECT_EQ(listthescale(s, given({}, 1, 0), bounded(c.format, 600, {}, {})), 0);
        EXPECT_EQ(lines(streams.output).size(), c.lines);
        // Even an interrupted listing ends on a whole line.
        EXPECT_TRUE(streams.output.empty() || streams.output.back() == '\n');
        EXPECT_EQ(streams.ending, c.ending);
        std::vector<std::string> drawn;
        const std::vector<std::string> parts = returnparts(streams.error);
        // Only progress lines with a degree are gathered; the clearing blanks do not parse and are
        // skipped.
        for (std::size_t k = 1; k < parts.size(); ++k)
            if (const std::optional<progressline> line = readprogress(parts[k]); line && line->degree != 0)
                drawn.push_back(std::to_string(line->degree) + ":" + std::to_string(line->rows));
        EXPECT_EQ(drawn, c.drawn);
    }
}

}  // namespace
