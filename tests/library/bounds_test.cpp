// The options that end a search, as the command line's options of those
// names end a listing, and best(), the last row of such a search, against
// the rows the search gives one by one.
#include <fractions/fractions.h>

#include <gtest/gtest.h>

#include "refusal.h"

#include <cmath>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Compares bit patterns, so two NaNs match and 0.0 differs from -0.0.
bool samebits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

testing::AssertionResult samerow(const fractions::row &a, const fractions::row &b) {
    if (a.numerator.integer == b.numerator.integer && a.numerator.infinite == b.numerator.infinite &&
        a.denominator.integer == b.denominator.integer && a.denominator.infinite == b.denominator.infinite &&
        samebits(a.value, b.value) && samebits(a.error, b.error) && a.step == b.step)
        return testing::AssertionSuccess();
    // On a mismatch, both rows are printed as CSV lines to show which field differs.
    return testing::AssertionFailure() << fractions::line(a, fractions::lineformat::csv) << " against "
                                       << fractions::line(b, fractions::lineformat::csv);
}

// Builds options with only these three bounds set; an empty optional leaves that bound off.
fractions::options bounds(std::optional<std::uint64_t> rows, std::optional<std::uint64_t> maxdenominator,
                          std::optional<double> within) {
    fractions::options o;
    o.rows = rows;
    o.maxdenominator = maxdenominator;
    o.within = within;
    return o;
}

struct boundedcase {
    double number;
    const char *set;
    fractions::measure measure;
    fractions::options options;
};

// unbounded and anyerror are empty optionals, which stand for no bound.
const std::optional<std::uint64_t> unbounded;
const std::optional<double> anyerror;
constexpr auto linear = fractions::measure::linear;
constexpr auto cents = fractions::measure::logarithmic;

// The cases mix set codes, limit and subgroup texts, both measures, and single and combined
// bounds, including a row count together with a maximum denominator.
const boundedcase cases[] = {
    {3.141592653589793, "1", linear, bounds(unbounded, 1000, anyerror)},
    {3.141592653589793, "1", linear, bounds(unbounded, 1000000, anyerror)},
    {3.141592653589793, "1", linear, bounds(unbounded, unbounded, 1e-9)},
    {3.141592653589793, "1", linear, bounds(5, 1000, anyerror)},
    {3.141592653589793, "1", linear, bounds(30, 1000, anyerror)},
    {-2.718281828459045, "1", cents, bounds(unbounded, 500, 0.01)},
    {-2.718281828459045, "1", cents, bounds(unbounded, 500, 1e-6)},
    {0.999999999, "1", linear, bounds(unbounded, 100000, anyerror)},
    {1e-9, "1", linear, bounds(unbounded, 3000, anyerror)},
    {1e-9, "1", cents, bounds(unbounded, 3000, anyerror)},
    {123456.789, "1", linear, bounds(unbounded, 7, anyerror)},
    {1e300, "1", linear, bounds(unbounded, 1, anyerror)},
    {0.0, "1", linear, bounds(unbounded, 10, anyerror)},
    {1.4983070768766815, "3", cents, bounds(unbounded, unbounded, 0.1)},
    {1.4983070768766815, "7-limit", cents, bounds(unbounded, 10000, anyerror)},
    {0.3, "2.3.7", linear, bounds(4, unbounded, anyerror)},
};

// The rows of the search with no option, cut as the options cut them.
std::vector<fractions::row> cutrows(const boundedcase &c) {
    // The reference model, built from the search with no options and bounded by hand.
    fractions::search s(c.number, fractions::numberset::read(c.set), c.measure);
    const fractions::options &o = c.options;
    std::vector<fractions::row> rows;
    // With o.rows set, the loop stops before taking a row beyond the count.
    while (!o.rows || rows.size() < *o.rows) {
        const std::optional<fractions::row> r = s.next();
        if (!r) break;
        // A row with an infinite denominator, or one above the bound, ends the list and is not
        // kept, so this check comes before push_back.
        if (o.maxdenominator &&
            (r->denominator.infinite || static_cast<std::uint64_t>(r->denominator.integer) > *o.maxdenominator))
            break;
        rows.push_back(*r);
        // The first row within the error bound is kept and then ends the list, so this check comes
        // after push_back.
        if (o.within && std::fabs(r->error) <= *o.within) break;
    }
    return rows;
}

TEST(Bounds, EndASearchAsTheCommandLinesOptionsEndAListing) {
    for (const boundedcase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.number << " in " << c.set);
        const std::vector<fractions::row> expected = cutrows(c);
        // The bounded search must give exactly the cut rows, bit for bit; after them, ended() must
        // be true and next() empty.
        fractions::search s(c.number, fractions::numberset::read(c.set), c.measure, c.options);
        std::vector<fractions::row> rows;
        for (const fractions::row &r : s) rows.push_back(r);
        ASSERT_EQ(rows.size(), expected.size());
        for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_TRUE(samerow(rows[i], expected[i])) << "row " << i;
        EXPECT_TRUE(s.ended());
        EXPECT_FALSE(s.next());
    }
}

// Once the last row within the bound is out, the search says it has ended
// where the bound allows no other: the rows reached, an error within, or a
// walk past the denominator.
TEST(Bounds, TheSearchSaysItHasEndedWithItsLastRow) {
    fractions::search rows(3.141592653589793, fractions::numberset::all(), linear, bounds(3, unbounded, anyerror));
    // Taking exactly the third row must already mark the search ended, without a further next().
    rows.take(3);
    EXPECT_TRUE(rows.ended());
    fractions::search within(3.141592653589793, fractions::numberset::all(), linear, bounds(unbounded, unbounded, 0.01));
    // 22/7 is the first row of pi within 0.01 (error about 0.00126), so it is the last row.
    EXPECT_EQ(within.take(100).back().denominator.integer, 7);
    EXPECT_TRUE(within.ended());
    fractions::search denominator(0.5, fractions::numberset::fromcode(2), linear, bounds(unbounded, 1, anyerror));
    EXPECT_EQ(denominator.take(100).size(), 2u);  // 0/0 and 0/1; 1/1 is at denominator 1 but no better
    EXPECT_TRUE(denominator.ended());
}

TEST(Bounds, BestIsTheLastRowOfTheBoundedSearch) {
    for (const boundedcase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.number << " in " << c.set);
        const std::vector<fractions::row> expected = cutrows(c);
        // best must match the last cut row, and must be empty exactly when the cut gives no rows.
        const std::optional<fractions::row> best =
            fractions::best(c.number, fractions::numberset::read(c.set), c.measure, c.options);
        ASSERT_EQ(best.has_value(), !expected.empty());
        if (best) {
            EXPECT_TRUE(samerow(*best, expected.back()));
        }
    }
}

// A bound far beyond what the rows before it could be made for: 0.999999999
// has a row for every denominator up to 10^9, the last of them its exact
// hit as the walk measures it.
TEST(Bounds, BestJumpsOverTheRowsBeforeIt) {
    fractions::options o;
    o.maxdenominator = 1000000000;
    const std::optional<fractions::row> r = fractions::best(0.999999999, fractions::numberset::all(), linear, o);
    ASSERT_TRUE(r);
    // The step 2000000000 in this line is the row's place in the walk; best must still return it.
    EXPECT_EQ(fractions::line(*r, fractions::lineformat::csv), "999999999,1000000000,0.999999999,0,2000000000\r\n");
    o.maxdenominator = 1000000;
    const std::optional<fractions::row> pi = fractions::best(3.141592653589793, fractions::numberset::all(), linear, o);
    ASSERT_TRUE(pi);
    // The best fraction of pi with a denominator up to 10^6 is 3126535/995207, reached at step
    // 4121743.
    EXPECT_EQ(fractions::line(*pi, fractions::lineformat::csv),
              "3126535,995207,3.14159265358865,-0.0000000000011427,4121743\r\n");
}

TEST(Bounds, BadOptionsAndEndlessSearchesAreRefused) {
    const fractions::numberset all = fractions::numberset::all();
    const struct {
        fractions::options options;
        std::string message;
    } bad[] = {
        {bounds(0, unbounded, anyerror), "rows must be a whole number from 1 up, or all, not 0"},
        {bounds(unbounded, 0, anyerror), "max-denominator must be a whole number from 1 up, not 0"},
        {bounds(unbounded, unbounded, -1.0), "within must be a number from 0 up, not -1"},
        {bounds(unbounded, unbounded, NAN), "within must be a number from 0 up, not nan"},
        {bounds(unbounded, unbounded, INFINITY), "within must be a number from 0 up, not inf"},
    };
    // Each bad bound makes the constructor throw optionerror with the message given for it.
    for (const auto &b : bad)
        EXPECT_EQ(refusal<fractions::optionerror>([&] { fractions::search(1.5, all, linear, b.options); }),
                  b.message);
    // best on the set of all integers with no bound is refused; a within of 1 is refused for
    // 1e-300 under cents, since no fraction is within it.
    EXPECT_EQ(refusal([&] { fractions::best(1.5, all, linear, {}); }),
              "best: the search of the set of all integers may not end: bound the denominator, the error or the rows");
    EXPECT_EQ(refusal([&] { fractions::best(1e-300, all, cents, bounds(unbounded, unbounded, 1.0)); }),
              "best: no fraction of the set of all integers is within 1 of the number, so its search would not "
              "end: bound the denominator too");
    // A smooth set ends by itself.
    EXPECT_EQ(fractions::best(0.75, fractions::numberset::fromcode(2), linear, {})->denominator.integer, 4);
}

// The options' texts as the command line reads them.
TEST(Bounds, OptionsReadAsTheCommandLineReadsThem) {
    fractions::options o;
    // Leading zeros are read away: "007" gives 7.
    o.read("rows", "007");
    o.read("max-denominator", "1000");
    o.read("within", "1e-3");
    EXPECT_EQ(o.rows, 7u);
    EXPECT_EQ(o.maxdenominator, 1000u);
    EXPECT_EQ(o.within, 1e-3);
    // "all" clears the rows bound.
    o.read("rows", "all");
    EXPECT_FALSE(o.rows);
    const struct {
        const char *name, *text, *rule;
    } bad[] = {
        {"rows", "0", "must be a whole number from 1 up, or all, not \"0\""},
        {"rows", "-1", "must be a whole number from 1 up, or all, not \"-1\""},
        {"max-denominator", "x", "must be a whole number from 1 up, not \"x\""},
        {"within", "-1", "must be a number from 0 up, not \"-1\""},
        {"within", "1e999", "must be a number from 0 up, not \"1e999\""},
        {"exact", "1", "is no option of a search"},
    };
    // Each refusal message is the option's name, a space, then the rule that text broke.
    for (const auto &b : bad)
        EXPECT_EQ(refusal<fractions::optionerror>([&] { o.read(b.name, b.text); }),
                  std::string(b.name) + ' ' + b.rule);
}

}  // namespace
