/*
 * Checks the fixed-width texts that result rows turn into: the fraction column of 34 characters
 * and the value and error fields of 19 each. Rows come from stepping a fresh search up to a given
 * row, or straight from makerow, and each text is compared byte for byte with an expected string
 * built by padded.
 */
#include "search/resultrows.h"
#include "search/measure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "searchfixture.h"

using namespace fractions::detail;

namespace {

// Builds the expected column text. Each '/' becomes the byte 0xF6 that fraction texts put between
// the two numbers, then spaces fill it out to width, so "3/1" at width 34 is 3 characters and 31
// spaces.
std::string padded(std::string text, std::size_t width) {
    for (std::size_t at; (at = text.find('/')) != std::string::npos;)
        text[at] = static_cast<char>(0xF6);
    text.resize(width, ' ');
    return text;
}

struct rowcase {
    double target, numtype, errortype;
    std::size_t row;  // 1-based, in the order found
    const char *fraction, *value, *error;
};

// With measure code 0 the first row found is 0/0, read as Error; with code 1 row 1 is already 1/1.
// The linear error of 1/1 against 1e18 or 1e300 reads "+" rather than digits.
TEST(ResultRows, TextsOfRowsFoundBySearches) {
    searchstate s;
    const rowcase cases[] = {
        {3.14159, 1, 0, 1, "0/0", "Error", "Error"},
        {3.14159, 1, 0, 2, "1/1", "1", "-2.14159"},
        {3.14159, 1, 0, 4, "3/1", "3", "-0.1415899999999999"},
        {3.14159, 1, 0, 5, "13/4", "3.25", "0.1084100000000001"},
        {3.14159, 1, 0, 8, "22/7", "3.142857142857143", "0.001267142857143"},
        {3.14159, 1, 0, 9, "179/57", "3.140350877192982", "-0.0012391228070174"},
        {3.14159, 1, 0, 17, "355/113", "3.141592920353982", "0.0000029203539824"},
        {3.14159, 1, 1, 1, "1/1", "1", "-1981.79389305532"},
        {3.14159, 1, 1, 7, "22/7", "3.142857142857143", "0.69814284031"},
        {3.14159, 1, 1, 16, "355/113", "3.141592920353982", "0.00160931691"},
        {-3.14159, 1, 0, 2, "-1/1", "-1", "2.14159"},
        {-3.14159, 1, 0, 8, "-22/7", "-3.142857142857143", "-0.001267142857143"},
        {-3.14159, 1, 1, 4, "-13/4", "-3.25", "58.73376871399"},
        {0.3, 1, 1, 5, "3/10", "0.3", "0"},
        {0.1, 1, 0, 2, "0/1", "0", "-0.1"},
        {0.1, 1, 0, 3, "1/5", "0.2", "0.1"},
        {0.1, 1, 0, 8, "1/10", "0.1", "0"},
        {1e300, 1, 0, 2, "1/1", "1", "+"},
        {1e18, 1, 0, 2, "1/1", "1", "+"},
        {1e300, 1, 1, 1, "1/1", "1", "-1195894.11415945"},
        {-1e-13, 2, 0, 31, "-1/10030613004288", "-0.0000000000000997", "0.0000000000000003"},
    };
    for (const rowcase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.target << " set " << c.numtype << " measure "
                                        << c.errortype << " row " << c.row);
        // Each case starts over, so no rows carry over. The walk stops at the wanted row or when
        // the search sets its flag, and the size check fails if the search ended first.
        s = freshsearch(c.target, c.numtype, c.errortype);
        while (s.rows.size() < c.row && !s.flag) walkstep(s);
        ASSERT_EQ(s.rows.size(), c.row);
        const resultrow &r = s.rows[c.row - 1];
        // Only the first 34 bytes, the fraction column's width, are compared.
        EXPECT_EQ(std::string(makefractiontext(r.number1, r.number2).data(), 34), padded(c.fraction, 34));
        EXPECT_EQ(std::string(makefieldtext(r.value).data(), 19), padded(c.value, 19));
        EXPECT_EQ(std::string(makefieldtext(r.error).data(), 19), padded(c.error, 19));
    }
}

// The widest fraction, -2^53 over 2^53, takes all 34 columns: 1 + 16 + 1 + 16 characters. Negative
// zero loses its sign.
TEST(ResultRows, FractionTextsAtTheLimitsOfTheSets) {
    struct fractioncase {
        double number1, number2;
        const char *text;
    };
    const fractioncase cases[] = {
        {-9007199254740992, 9007199254740992, "-9007199254740992/9007199254740992"},
        {1, 1, "1/1"},
        {-0.0, 1, "0/1"},
        {INFINITY, INFINITY, "\xEC/\xEC"},
        {-INFINITY, INFINITY, "-\xEC/\xEC"},
        {9007199254740992, INFINITY, "9007199254740992/\xEC"},
    };
    for (const fractioncase &c : cases) {
        EXPECT_EQ(std::string(makefractiontext(c.number1, c.number2).data(), 34),
                  padded(c.text, 34));
    }
}

TEST(ResultRows, InfinityOverInfinityRowReadsAsError) {
    const resultrow r = makerow(measureof(5, measurekind::linear), INFINITY, INFINITY, 1);
    // Infinity over infinity gives both fields the text Error, as 0/0 does in the searches above.
    EXPECT_EQ(std::string(makefieldtext(r.value).data(), 19), padded("Error", 19));
    EXPECT_EQ(std::string(makefieldtext(r.error).data(), 19), padded("Error", 19));
}

TEST(ResultRows, NegativeZeroLogarithmicErrorShowsZero) {
    // 3/10 against 0.3 rounds to zero units from below: -0.0, shown as 0.
    const resultrow r = makerow(measureof(0.3, measurekind::logarithmic), 3, 10, 1);
    // The sign-bit check proves the stored error is negative zero, so the "0" shown means
    // makefieldtext drops that sign.
    EXPECT_TRUE(r.error == 0.0 && std::signbit(r.error));
    EXPECT_EQ(std::string(makefieldtext(r.error).data(), 19), padded("0", 19));
}

}  // namespace
