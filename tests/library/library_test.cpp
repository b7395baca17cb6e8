// The library as a program that links it sees it: searches side by side in
// one thread and in many, each giving the rows it gives alone; the arguments
// read as the command line reads them; the texts of the rows.
#include <fractions/fractions.h>

#include <gtest/gtest.h>

#include "refusal.h"

#include <cfenv>
#include <cmath>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// One search: the number, a set code for fromcode, the measure, and how many rows to take from it.
struct searchcase {
    double number;
    int set;
    fractions::measure measure;
    std::size_t rows;
};

// The cases cover set codes 1 to 6, both measures, and negative, tiny and large numbers.
const searchcase cases[] = {
    {3.14159, 1, fractions::measure::linear, 60},
    {3.14159, 1, fractions::measure::logarithmic, 60},
    {1.4983070768766815, 3, fractions::measure::logarithmic, 10},
    {-2.5e-3, 2, fractions::measure::linear, 40},
    {123456.789, 6, fractions::measure::logarithmic, 30},
    {1e-9, 1, fractions::measure::linear, 200},
    {0.3, 4, fractions::measure::linear, 30},
    {2.718281828459045, 5, fractions::measure::logarithmic, 30},
};

// Each call builds a new search, so rows taken from it start from the first row.
fractions::search opened(const searchcase &c) {
    return fractions::search(c.number, fractions::numberset::fromcode(c.set), c.measure);
}

bool samebits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool samerow(const fractions::row &a, const fractions::row &b) {
    return a.numerator.integer == b.numerator.integer && a.numerator.infinite == b.numerator.infinite &&
           a.denominator.integer == b.denominator.integer &&
           a.denominator.infinite == b.denominator.infinite && samebits(a.value, b.value) &&
           samebits(a.error, b.error) && a.step == b.step;
}

// Reports a size mismatch first, otherwise the index of the first row that differs.
testing::AssertionResult samerows(const std::vector<fractions::row> &a, const std::vector<fractions::row> &b) {
    if (a.size() != b.size()) return testing::AssertionFailure() << a.size() << " rows against " << b.size();
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!samerow(a[i], b[i])) return testing::AssertionFailure() << "row " << i << " differs";
    return testing::AssertionSuccess();
}

// The reference rows: each search run by itself to its row count, one after another.
std::vector<std::vector<fractions::row>> alone() {
    std::vector<std::vector<fractions::row>> rows;
    for (const searchcase &c : cases) rows.push_back(opened(c).take(c.rows));
    return rows;
}

// Round robin: each pass takes one row from every search that still lacks rows; the loop ends
// after a pass adds none. A search that has reached its count, or returns no row, is skipped.
TEST(Library, SearchesTakenInTurnInOneThreadGiveTheirRowsAlone) {
    const std::vector<std::vector<fractions::row>> expected = alone();
    std::vector<fractions::search> searches;
    for (const searchcase &c : cases) searches.push_back(opened(c));
    std::vector<std::vector<fractions::row>> rows(std::size(cases));
    for (bool more = true; more;) {
        more = false;
        for (std::size_t i = 0; i < searches.size(); ++i) {
            if (rows[i].size() == cases[i].rows) continue;
            const std::optional<fractions::row> r = searches[i].next();
            if (!r) continue;
            rows[i].push_back(*r);
            more = true;
        }
    }
    // Interleaving must not change any search's rows from those it gives alone.
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_TRUE(samerows(rows[i], expected[i])) << "search " << i;
}

// One thread per case; each writes only its own slot of rows, which is sized before the threads
// start, and all threads are joined before the comparison.
TEST(Library, SearchesInEightThreadsGiveTheirRowsAlone) {
    const std::vector<std::vector<fractions::row>> expected = alone();
    std::vector<std::vector<fractions::row>> rows(std::size(cases));
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        threads.emplace_back([&, i] { rows[i] = opened(cases[i]).take(cases[i].rows); });
    for (std::thread &t : threads) t.join();
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_TRUE(samerows(rows[i], expected[i])) << "search " << i;
}

// Searches in a set that no search has used yet, in eight threads at once:
// the first of them makes its table and its ratios while the others wait,
// and each gives the rows a search gives alone once they are made.
TEST(Library, SearchesOfANewSetInEightThreadsGiveTheirRowsAlone) {
    // Thread i takes set i/4 and number i%4; odd threads use the logarithmic measure.
    const char *sets[] = {"2.3.7.11", "17-limit"};
    const double numbers[] = {1.0594630943592953, 0.3, 1.5e-3, 2718.281828459045};
    std::vector<std::vector<fractions::row>> rows(8);
    std::vector<std::thread> threads;
    const auto searchof = [&](std::size_t i) {
        return fractions::search(numbers[i % 4], fractions::numberset::read(sets[i / 4]),
                                 i % 2 ? fractions::measure::logarithmic : fractions::measure::linear);
    };
    for (std::size_t i = 0; i < rows.size(); ++i)
        threads.emplace_back([&, i] { rows[i] = searchof(i).take(40); });
    for (std::thread &t : threads) t.join();
    // The comparison searches are built after the joins, on the same two sets, and must match what
    // the threads got.
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_TRUE(samerows(rows[i], searchof(i).take(40))) << "search " << i;
}

// A program may round otherwise; the library sets its own modes and gives
// the program's back.
TEST(Library, RowsDoNotDependOnTheCallersRoundingMode) {
    const std::vector<std::vector<fractions::row>> expected = alone();
    // Each directed rounding mode in turn; the rows must be bit-identical to those computed in
    // round-to-nearest by alone().
    for (int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        // fesetround returns 0 when the mode is set; otherwise the test stops rather than compare
        // under the wrong mode.
        ASSERT_EQ(std::fesetround(mode), 0);
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            const std::vector<fractions::row> rows = opened(cases[i]).take(cases[i].rows);
            // After take, the caller's mode must still be in force.
            EXPECT_EQ(std::fegetround(), mode);
            EXPECT_TRUE(samerows(rows, expected[i])) << "search " << i << " in mode " << mode;
        }
        // Restores the default mode before the next mode, and after the last one for the tests
        // that follow.
        std::fesetround(FE_TONEAREST);
    }
}

// 0.75 in set 2 ends by itself: take(100) returns only the 5 rows, the last being the exact hit
// 3/4 at step 8.
TEST(Library, TakesRowsUntilTheSearchEnds) {
    fractions::search s(0.75, fractions::numberset::fromcode(2), fractions::measure::linear);
    const std::vector<fractions::row> rows = s.take(100);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_TRUE(s.ended());
    EXPECT_FALSE(s.next().has_value());
    EXPECT_EQ(rows.back().numerator.integer, 3);
    EXPECT_EQ(rows.back().denominator.integer, 4);
    EXPECT_EQ(rows.back().error, 0.0);
    EXPECT_EQ(rows.back().step, 8u);
}

TEST(Library, TextsAsTheTableShowsThem) {
    // A NaN value or error shows as Error, an infinite flag shows as ∞ whatever the integer, and
    // an error of -1e300 shows as "+".
    const struct {
        fractions::row row;
        const char *fraction, *number, *error;
    } rows[] = {
        {{{0, false}, {0, false}, NAN, NAN, 1}, "0÷0", "Error", "Error"},
        {{{-355, false}, {113, false}, -3.141592920353982, 2.920353982418253e-06, 17},
         "-355÷113", "-3.141592920353982", "0.0000029203539824"},
        {{{1, true}, {1, true}, NAN, NAN, 3}, "∞÷∞", "Error", "Error"},
        {{{-1, true}, {7, false}, -INFINITY, -INFINITY, 3}, "-∞÷7", "-Infinity", "-Infinity"},
        {{{1, false}, {1, false}, 1, -1e300, 2}, "1÷1", "1", "+"},
    };
    for (const auto &r : rows) {
        const fractions::rowtexts t = fractions::texts(r.row);
        EXPECT_EQ(t.fraction, r.fraction);
        EXPECT_EQ(t.number, r.number);
        EXPECT_EQ(t.error, r.error);
        const fractions::tabletexts table = fractions::tabletextsof(r.row);
        std::string number(table.number.data(), table.number.size());
        // The table's number field is padded with spaces, so trailing spaces are trimmed before
        // comparing.
        EXPECT_EQ(number.substr(0, number.find_last_not_of(' ') + 1), r.number);
    }
    const fractions::tabletexts table = fractions::tabletextsof(rows[1].row);
    // The table's fraction uses byte F6 for the division sign; "-355", the sign and "113" are 8
    // bytes, and 26 spaces fill the field.
    EXPECT_EQ(std::string(table.fraction.data(), table.fraction.size()), "-355\xF6" "113" + std::string(26, ' '));
    // 1e20 is too large to print, so numbertext gives "+" padded to the field.
    EXPECT_EQ(fractions::numbertext(1e20), "+                  ");
    EXPECT_EQ(fractions::numbertext(3.14159), "3.14159");
}

TEST(Library, ReadsTheArgumentsAsTheCommandLineDoes) {
    // Spaces around the text are ignored, and a quotient or sqrt(...) is evaluated.
    EXPECT_EQ(fractions::readnumber(" 2.5 "), 2.5);
    EXPECT_EQ(fractions::readnumber("3/2"), 1.5);
    EXPECT_EQ(fractions::readnumber("sqrt(2)"), 1.4142135623730951);
    // "2.0" is read as a number and so as code 2.
    EXPECT_EQ(fractions::numberset::read("2.0"), fractions::numberset::fromcode(2));
    EXPECT_EQ(fractions::numberset::read("6").label(), "13-smooth");
    // "-0" is read as 0 and gives linear.
    EXPECT_EQ(fractions::readmeasure("-0"), fractions::measure::linear);
    EXPECT_EQ(fractions::readmeasure("1"), fractions::measure::logarithmic);
    fractions::search s("3.14159", "1", "0");
    EXPECT_EQ(s.number(), 3.14159);
    EXPECT_EQ(s.set().label(), "all integers");

    const struct {
        const char *number, *set, *measure;
        const char *message;
    } rejected[] = {
        {"abc", "1", "0", "number \"abc\": column 1: unknown name \"abc\""},
        {"1e999", "1", "0", "number \"1e999\": column 1: beyond the largest double"},
        {"sqrt(-2)", "1", "0", "number \"sqrt(-2)\": column 1: the root of a negative number"},
        {"1.5", "7", "0", "set must be 1 to 6, not \"7\""},
        {"1.5", "2.4", "0", "set must be 1 to 6, not \"2.4\""},
        {"1.5", "1", "log", "measure must be 0 (linear) or 1 (logarithmic), not \"log\""},
        {"1.5", "2", "2", "measure must be 0 (linear) or 1 (logarithmic), not \"2\""},
        {"1.5 2", "2", "0", "number \"1.5 2\": column 5: missing operator"},
    };
    // A bad number is reported with its column; a set or measure outside its codes is refused with
    // the text quoted.
    for (const auto &r : rejected)
        EXPECT_EQ(refusal([&] { fractions::search bad(r.number, r.set, r.measure); }), r.message);
    EXPECT_THROW(fractions::numberset::fromcode(0), std::invalid_argument);
}

// Beyond the menu's codes a set is a prime limit or primes joined by dots,
// in any order; the same primes make the same set, a code's included.
TEST(Library, ReadsLimitsAndSubgroups) {
    const struct {
        const char *text, *label;
    } sets[] = {
        {"17-limit", "17-smooth"}, {"31-limit", "31-smooth"}, {" 7.3.2 ", "2.3.7 subgroup"},
        {"3.5.7", "3.5.7 subgroup"}, {"2.3.11.13", "2.3.11.13 subgroup"}, {"2.3.5", "5-smooth"},
        {"3-limit", "3-smooth"}, {"02.03.07", "2.3.7 subgroup"},
    };
    // Prime order, spaces and leading zeros are ignored, and a subgroup of consecutive primes from
    // 2 is labelled as smooth.
    for (const auto &s : sets) EXPECT_EQ(fractions::numberset::read(s.text).label(), s.label) << s.text;
    EXPECT_EQ(fractions::numberset::read("5-limit"), fractions::numberset::fromcode(3));
    EXPECT_EQ(fractions::numberset::read("5.3.2"), fractions::numberset::fromcode(3));
    EXPECT_EQ(fractions::numberset::read("2.0"), fractions::numberset::fromcode(2));

    const std::string limit = "set must be a prime limit from 3-limit to 31-limit, not ";
    const std::string subgroup =
        "set must be two or more distinct primes up to 31 joined by dots, such as 2.3.7, not ";
    const struct {
        const char *text;
        std::string message;
    } rejected[] = {
        {"2.4", "set must be 1 to 6, not \"2.4\""},  // a number, so a code
        {"2.3.37", subgroup + "\"2.3.37\": 37 is above 31"},
        {"2.2.3", subgroup + "\"2.2.3\": 2 is given twice"},
        {"2.3.4", subgroup + "\"2.3.4\": 4 is not a prime"},
        {"2.3.1", subgroup + "\"2.3.1\": 1 is not a prime"},
        {"2..3", subgroup + "\"2..3\": a prime is missing"},
        {"2.3.", subgroup + "\"2.3.\": a prime is missing"},
        {"2.3.99999999999999999999", subgroup + "\"2.3.99999999999999999999\": 99999999999999999999 is above 31"},
        {"10-limit", limit + "\"10-limit\": 10 is not a prime"},
        {"1-limit", limit + "\"1-limit\": 1 is not a prime"},
        {"37-limit", limit + "\"37-limit\": 37 is above 31"},
        {"2-limit", limit + "\"2-limit\": a set has two primes or more"},
        {"-limit", "set must be 1 to 6, not \"-limit\""},
        {"2.3.x", "set must be 1 to 6, not \"2.3.x\""},
    };
    for (const auto &r : rejected) EXPECT_EQ(refusal([&] { fractions::numberset::read(r.text); }), r.message);
    // 1.5 in 2.3.7 under measure 1 ends with its exact hit 3/2 as the third row.
    fractions::search s("1.5", "2.3.7", "1");
    const std::vector<fractions::row> rows = s.take(10);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows.back().numerator.integer, 3);
    EXPECT_EQ(rows.back().denominator.integer, 2);
    EXPECT_TRUE(s.ended());
}

// The sets by their primes, and the names an argument may give them.
TEST(Library, NamesTheSets) {
    using fractions::numberset;
    // limit() and subgroup() must equal the read of the text, and carry the label.
    const struct {
        numberset set;
        const char *text, *label;
    } named[] = {
        {numberset::all(), "1", "all integers"},
        {numberset::limit(7), "7-limit", "7-smooth"},
        {numberset::limit(31), "31-smooth", "31-smooth"},
        {numberset::subgroup({7, 3, 2}), "2.3.7", "2.3.7 subgroup"},
        {numberset::subgroup({3, 5}), "3.5", "3.5 subgroup"},
        {numberset::subgroup({2, 3}), "2.3", "3-smooth"},
        {numberset::subgroup({2, 11}), " 11.2 ", "2.11 subgroup"},
    };
    for (const auto &n : named) {
        SCOPED_TRACE(n.text);
        EXPECT_EQ(n.set, numberset::read(n.text));
        EXPECT_EQ(n.set.label(), n.label);
    }
    // 2.3 is the 3-smooth set, the same as code 2.
    EXPECT_EQ(numberset::read("2.3"), numberset::fromcode(2));
    const std::string limit = "set must be a prime limit from 3-limit to 31-limit, not ";
    const std::string subgroup =
        "set must be two or more distinct primes up to 31 joined by dots, such as 2.3.7, not ";
    // subgroup({3, 3}) says "given twice", but the text "3.3" reads as a number and gets the code
    // message.
    const struct {
        std::function<numberset()> make;
        std::string message;
    } rejected[] = {
        {[] { return numberset::limit(10); }, limit + "\"10-limit\": 10 is not a prime"},
        {[] { return numberset::limit(2); }, limit + "\"2-limit\": a set has two primes or more"},
        {[] { return numberset::limit(37); }, limit + "\"37-limit\": 37 is above 31"},
        {[] { return numberset::limit(-5); }, limit + "\"-5-limit\": -5 is not a prime"},
        {[] { return numberset::subgroup({2}); }, subgroup + "\"2\": a set has two primes or more"},
        {[] { return numberset::subgroup({}); }, subgroup + "\"\": a set has two primes or more"},
        {[] { return numberset::subgroup({3, 3}); }, subgroup + "\"3.3\": 3 is given twice"},
        {[] { return numberset::subgroup({2, -3}); }, subgroup + "\"2.-3\": -3 is not a prime"},
        {[] { return numberset::read("10-smooth"); },
         "set must be a prime limit from 3-smooth to 31-smooth, not \"10-smooth\": 10 is not a prime"},
        {[] { return numberset::read("3.3"); }, "set must be 1 to 6, not \"3.3\""},
    };
    for (const auto &r : rejected) EXPECT_EQ(refusal(r.make), r.message);
    // Measures may also be named, with leading spaces ignored.
    EXPECT_EQ(fractions::readmeasure(" cents"), fractions::measure::logarithmic);
    EXPECT_EQ(fractions::readmeasure("logarithmic"), fractions::measure::logarithmic);
    EXPECT_EQ(fractions::readmeasure("linear"), fractions::measure::linear);
    EXPECT_STREQ(fractions::label(fractions::measure::logarithmic), "logarithmic");
    EXPECT_STREQ(fractions::version, FRACTIONS_VERSION);
}

// The walk of a number that is no finite number would never end.
TEST(Library, RefusesANumberThatIsNotFinite) {
    const struct {
        double number;
        const char *message;
    } cases[] = {
        {NAN, "number must be a decimal number, not nan"},
        {INFINITY, "number must be at most 1.7976931348623157e308 in size, not inf"},
        {-INFINITY, "number must be at most 1.7976931348623157e308 in size, not -inf"},
    };
    for (const auto &c : cases) {
        const fractions::numberset all = fractions::numberset::all();
        // The search constructor and best refuse NaN and ±infinity with the same message.
        EXPECT_EQ(refusal([&] { fractions::search s(c.number, all, fractions::measure::logarithmic); }), c.message);
        EXPECT_EQ(refusal([&] { fractions::best(c.number, all, fractions::measure::linear, {}); }), c.message);
    }
}

// The listing's lines, each written into the caller's buffer.
TEST(Library, WritesTheListingsLines) {
    // The third row has infinite numerator and denominator, a NaN value and an error of 0.
    const fractions::row rows[] = {
        {{0, false}, {0, false}, NAN, NAN, 1},
        {{-355, false}, {113, false}, -3.141592920353982, 2.920353982418253e-06, 17},
        {{-1, true}, {1, true}, NAN, 0.0, 18014398509481987},
    };
    const struct {
        fractions::lineformat format;
        const char *lines[3];
    } formats[] = {
        {fractions::lineformat::text,
         {"0÷0                                Error               Error\n",
          "-355÷113                           -3.141592920353982  0.0000029203539824\n",
          "-∞÷∞                               Error               0\n"}},
        {fractions::lineformat::csv,
         {"0,0,Error,Error,1\r\n", "-355,113,-3.141592920353982,0.0000029203539824,17\r\n",
          "-inf,inf,Error,0,18014398509481987\r\n"}},
        {fractions::lineformat::json,
         {"{\"numerator\":0,\"denominator\":0,\"number\":\"Error\",\"error\":\"Error\",\"step\":1}\n",
          "{\"numerator\":-355,\"denominator\":113,\"number\":\"-3.141592920353982\",\"error\":"
          "\"0.0000029203539824\",\"step\":17}\n",
          "{\"numerator\":null,\"denominator\":null,\"number\":\"Error\",\"error\":\"0\",\"step\":"
          "18014398509481987}\n"}},
    };
    for (const auto &f : formats)
        for (std::size_t i = 0; i < std::size(rows); ++i) {
            // writeline returns the count of bytes written into the buffer; the string is built
            // from that count.
            char line[fractions::longestline];
            EXPECT_EQ(std::string(line, fractions::writeline(rows[i], f.format, line)), f.lines[i]);
        }
    EXPECT_EQ(fractions::header(fractions::lineformat::csv), "numerator,denominator,number,error,step\r\n");
    char fraction[fractions::fractionbytes];
    // Under code page 437, ∞ is byte EC and ÷ is byte F6.
    EXPECT_EQ(std::string(fraction, fractions::writefraction(rows[2], fraction, fractions::encoding::codepage437)),
              "-\xEC\xF6\xEC");
}

// The attribute `name` of the element that begins at `at` in an SVG text.
double attribute(const std::string &svg, std::size_t at, const std::string &name) {
    // Finds the first ` name="` after at; the +3 skips the space, the = and the quote.
    const std::size_t start = svg.find(' ' + name + "=\"", at) + name.size() + 3;
    return std::stod(svg.substr(start, svg.find('"', start) - start));
}

// An axis of a plot: its decade lines, from the lowest power (the first
// label's) up, and where a value's log10 lies on it.
struct plotaxis {
    std::vector<double> lines;
    int firstpower;
    double at(double log10) const {
        return lines.front() + (log10 - firstpower) * (lines.back() - lines.front()) / (lines.size() - 1);
    }
};

plotaxis axisofplot(const std::string &svg, bool horizontal) {
    plotaxis a{{}, 0};
    for (std::size_t at = svg.find("<line"); at != std::string::npos; at = svg.find("<line", at + 1)) {
        // The x axis uses the x1 of the vertical lines; the y axis uses the y1 of the horizontal
        // ones.
        const bool vertical = attribute(svg, at, "x1") == attribute(svg, at, "x2");
        if (vertical == horizontal) a.lines.push_back(attribute(svg, at, horizontal ? "x1" : "y1"));
    }
    // Finds the first "10" power label: centred on the x axis, right-aligned on the y axis.
    const std::size_t label = svg.find(horizontal ? "\"middle\">10<tspan" : "\"end\">10<tspan");
    // The exponent's digits start after the next '>' following the label.
    const std::size_t power = svg.find('>', label + 12) + 1;
    const bool negative = svg.compare(power, 3, "\xE2\x88\x92") == 0;  // the minus sign
    // The minus sign is three bytes in UTF-8; it is skipped before stoi.
    a.firstpower = (negative ? -1 : 1) * std::stoi(svg.substr(power + (negative ? 3 : 0)));
    return a;
}

TEST(Library, StatusLineNamesTheQuestionAsTheTableDoes) {
    EXPECT_EQ(fractions::statusline(3.14159, fractions::numberset::fromcode(1), fractions::measure::linear),
              "Original number: 3.14159, all integers, linear error");
    // The number is shown with 16 significant digits, one fewer than in the argument.
    EXPECT_EQ(fractions::statusline(1.4983070768766815, fractions::numberset::read("2.3.7"),
                                    fractions::measure::logarithmic),
              "Original number: 1.498307076876681, 2.3.7 subgroup, logarithmic error");
}

// Each row with a denominator of at least 1 and a nonzero, non-NaN error must have one circle, in
// row order. Each circle sits within 0.2 of its denominator and error on the log axes and carries
// the row's texts as its title; no circle may be left over.
TEST(Library, PlotsEachRowWithAnErrorAtItsDenominatorAndError) {
    for (const searchcase &c : cases) {
        fractions::search s = opened(c);
        const std::vector<fractions::row> rows = s.take(c.rows);
        std::string svg;
        fractions::writeplot(svg, rows.data(), rows.size(), s.number(), s.set(), s.errormeasure());
        SCOPED_TRACE(c.number);
        EXPECT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\"", 0), 0u);
        EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
        const plotaxis x = axisofplot(svg, true), y = axisofplot(svg, false);
        ASSERT_GE(x.lines.size(), 2u);
        ASSERT_GE(y.lines.size(), 2u);
        std::size_t at = svg.find("<circle");
        for (const fractions::row &r : rows) {
            const double error = std::fabs(r.error);
            // !(error > 0) also skips a NaN error.
            if (r.denominator.integer < 1 || !(error > 0)) continue;  // 0/0 and an exact hit
            ASSERT_NE(at, std::string::npos);
            EXPECT_NEAR(attribute(svg, at, "cx"), x.at(std::log10(static_cast<double>(r.denominator.integer))), 0.2);
            EXPECT_NEAR(attribute(svg, at, "cy"), y.at(std::log10(error)), 0.2);
            const fractions::rowtexts t = fractions::texts(r);
            const std::size_t title = svg.find("<title>", at) + 7;
            EXPECT_EQ(svg.substr(title, svg.find("</title>", title) - title), t.fraction + ", error " + t.error);
            at = svg.find("<circle", at + 1);
        }
        EXPECT_EQ(at, std::string::npos) << "a point of no row";
    }
}

}  // namespace
