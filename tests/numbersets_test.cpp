#include "search/numbersets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "searchfixture.h"

using namespace fractions::detail;

namespace {

struct tablecase {
    double numtype;
    const tablearray<double> *table;
    std::size_t values;
    std::vector<double> first12;
    std::vector<double> last3;
};

TEST(NumberSets, TablesHoldTheSmoothNumbersUpTo2Pow53BetweenTwoZeros) {
    const tablecase cases[] = {
        {2, &_3smooth(), 930, {1, 2, 3, 4, 6, 8, 9, 12, 16, 18, 24, 27},
         {8666449635704832, 8784688302705024, 9007199254740992}},
        {3, &_5smooth(), 7716, {1, 2, 3, 4, 5, 6, 8, 9, 10, 12, 15, 16},
         {8968066875000000, 9000000000000000, 9007199254740992}},
        {4, &_7smooth(), 42038, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 14},
         {9005442705000000, 9007135728228540, 9007199254740992}},
        {5, &_11smooth(), 159812, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
         {9006824282417500, 9007135728228540, 9007199254740992}},
        {6, &_13smooth(), 504347, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
         {9006940800000000, 9007135728228540, 9007199254740992}},
    };
    std::size_t total = 0;
    for (const tablecase &c : cases) {
        const tablearray<double> &t = *c.table;
        EXPECT_EQ(smoothtable(*setofcode(c.numtype)), c.table);
        ASSERT_EQ(t.size(), c.values + 2);
        total += t.size();
        EXPECT_EQ(t.front(), 0.0);
        EXPECT_EQ(t.back(), 0.0);
        EXPECT_EQ(std::vector<double>(t.begin() + 1, t.begin() + 13), c.first12);
        EXPECT_EQ(std::vector<double>(t.end() - 4, t.end() - 1), c.last3);
        for (std::size_t i = 2; i <= c.values; ++i) ASSERT_LT(t[i - 1], t[i]);
    }
    EXPECT_EQ(total, 714853u);
    EXPECT_EQ(smoothtable(numberset::allintegers), nullptr);
}

// Every other set's table, kept as codes: counted apart, and its ends.
TEST(NumberSets, SetsOfPrimesHoldTheirMembersUpTo2Pow53BetweenTwoZeros) {
    const struct {
        numberset set;
        std::size_t values;
        std::vector<double> first12;
        std::vector<double> last3;
    } cases[] = {
        {setof({2, 3, 7}), 6466, {1, 2, 3, 4, 6, 7, 8, 9, 12, 14, 16, 18},
         {8987429251842048, 8996976788373504, 9007199254740992}},
        {setof({3, 5, 7}), 2885, {1, 3, 5, 7, 9, 15, 21, 25, 27, 35, 45, 49},
         {8901677831143125, 8937693425390625, 8973854736328125}},
        {setof({13, 11, 3, 2}), 22936, {1, 2, 3, 4, 6, 8, 9, 11, 12, 13, 16, 18},
         {9003720398340096, 9004188867527997, 9007199254740992}},
        {*smoothupto(17), 1328399, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
         {9007135728228540, 9007162524015201, 9007199254740992}},
        {*smoothupto(19), 3137783, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
         {9007161979200000, 9007162524015201, 9007199254740992}},
        {*smoothupto(31), 22850983, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
         {9007195487987125, 9007198179828750, 9007199254740992}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.set));
        const settable &t = *settableof(c.set);
        EXPECT_EQ(settableof(c.set), &t);
        EXPECT_EQ(t.values, nullptr);
        ASSERT_EQ(t.slots, c.values + 2);
        EXPECT_EQ(t[0], 0.0);
        EXPECT_EQ(t[t.slots - 1], 0.0);
        for (std::uint32_t i = 0; i < 12; ++i) EXPECT_EQ(t[i + 1], c.first12[i]);
        for (std::uint32_t i = 0; i < 3; ++i) EXPECT_EQ(t[t.lastmember() - 2 + i], c.last3[i]);
        for (std::uint32_t i = 2; i <= c.values; ++i) ASSERT_LT(t[i - 1], t[i]);
    }
}

// The codes that every other set is kept in, made for the sets of the menu
// too, give their tables slot by slot; the menu's sets up to the 11-smooth
// numbers keep the doubles, and the table that the walk reads in the
// 13-smooth numbers, their codes, is theirs slot by slot.
TEST(NumberSets, CodedTablesOfTheMenusSetsAreTheirTables) {
    for (double code : {2, 3, 4, 5, 6}) {
        SCOPED_TRACE(code);
        const codedset coded = generatecoded(*setofcode(code));
        const tablearray<double> &doubles = *smoothtable(*setofcode(code));
        ASSERT_EQ(coded.table.slots, doubles.size());
        for (std::uint32_t i = 0; i < coded.table.slots; ++i) ASSERT_EQ(coded.table[i], doubles[i]) << i;
        const settable &kept = *settableof(*setofcode(code));
        if (code < 6) {
            EXPECT_EQ(kept.values, doubles.data());
            continue;
        }
        EXPECT_EQ(kept.values, nullptr);
        ASSERT_EQ(kept.slots, doubles.size());
        for (std::uint32_t i = 0; i < kept.slots; ++i) ASSERT_EQ(kept[i], doubles[i]) << i;
    }
}

// The status line's names of sets: the menu's labels, the limits beyond,
// subgroups, and for long lists of primes the shorter forms. Every set of
// two primes or more has one of at most 23 characters, so that the status
// line fits 80 columns with any number.
TEST(NumberSets, EverySetHasAShortLabel) {
    const struct {
        numberset set;
        const char *label;
    } cases[] = {
        {numberset::allintegers, "all integers"},
        {numberset::smooth3, "3-smooth"},
        {numberset::smooth13, "13-smooth"},
        {setof({2, 3, 5}), "5-smooth"},
        {*smoothupto(17), "17-smooth"},
        {*smoothupto(31), "31-smooth"},
        {setof({7, 3, 2}), "2.3.7 subgroup"},
        {setof({3, 5, 7}), "3.5.7 subgroup"},
        {setof({2, 3, 11, 13}), "2.3.11.13 subgroup"},
        {setof({2, 3, 5, 7, 11, 13, 17, 23}), "23-smooth without 19"},
        {setof({3, 5, 7, 11, 13, 17, 19, 23, 29, 31}), "31-smooth without 2"},
        {setof({2, 5, 11, 17, 23, 29, 31}), "2.5.11.17.23.29.31"},
    };
    char label[setlabelwidth];
    for (const auto &c : cases) EXPECT_EQ(std::string(label, writesetlabel(c.set, label)), c.label);
    for (unsigned mask = 1; mask < 1u << primecount; ++mask) {
        if (primesof(static_cast<numberset>(mask)).count < 2) continue;
        ASSERT_LE(writesetlabel(static_cast<numberset>(mask), label), setlabelwidth) << mask;
    }
}

// The codes are read once, where the answers come in, by exact equality:
// only the whole codes in range name a set or a measure.
TEST(NumberSets, OnlyTheDialoguesCodesNameASetOrAMeasure) {
    const struct {
        double code;
        std::optional<numberset> set;
        std::optional<measurekind> measure;
    } cases[] = {
        {1, numberset::allintegers, measurekind::logarithmic},
        {2.0, numberset::smooth3, std::nullopt},
        {6, numberset::smooth13, std::nullopt},
        {0, std::nullopt, measurekind::linear},
        {-0.0, std::nullopt, measurekind::linear},
        {0.5, std::nullopt, std::nullopt},
        {2.5, std::nullopt, std::nullopt},
        {6.5, std::nullopt, std::nullopt},
        {7, std::nullopt, std::nullopt},
        {-1, std::nullopt, std::nullopt},
        {1e300, std::nullopt, std::nullopt},
        {NAN, std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(setofcode(c.code), c.set) << c.code;
        EXPECT_EQ(measureofcode(c.code), c.measure) << c.code;
    }
}

struct advancecase {
    double target, numtype;
    bool numerator;          // which part advances
    std::int32_t counter;    // its slot counter before the first advance (smooth sets)
    double start;            // its value before the first advance
    std::vector<double> values;  // after each advance, sign included; the next one ends
};

// The last members of each set, then the advance that finds the set
// exhausted and leaves the part as it was.
TEST(NumberSets, AdvancesRunToTheEndOfTheSetThenEndTheSearch) {
    const advancecase cases[] = {
        {3.0, 2, false, 931, 1, {0.0}},
        {-3.0, 6, true, 504348, -1, {-0.0}},
        {-2.5, 3, true, 7715, -1, {-9000000000000000, -9007199254740992, -0.0}},
        {5.0, 1, true, 1, 9007199254740991, {9007199254740992, INFINITY}},
        {-5.0, 1, true, 1, -9007199254740992, {-INFINITY}},
        {5.0, 1, false, 1, 9007199254740992, {INFINITY}},
    };
    for (const advancecase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.target << " set " << c.numtype
                                        << (c.numerator ? " numerator" : " denominator"));
        searchstate s = freshsearch(c.target, c.numtype, 0);
        (c.numerator ? s.counter2 : s.counter3) = c.counter;
        double &part = c.numerator ? s.number1 : s.number2;
        part = c.start;
        const auto advance = [&] { c.numerator ? advancenumerator(s) : advancedenominator(s); };
        for (double v : c.values) {
            advance();
            EXPECT_EQ(part, v);
            EXPECT_EQ(std::signbit(part), std::signbit(v));
            EXPECT_FALSE(s.flag);
        }
        if (c.numtype != 1) {
            EXPECT_EQ(c.numerator ? s.counter2 : s.counter3,
                      c.counter + static_cast<std::int32_t>(c.values.size()));
        }
        advance();
        EXPECT_TRUE(s.flag);
        EXPECT_EQ(part, c.values.back());
        EXPECT_EQ(std::signbit(part), std::signbit(c.values.back()));
    }
}

TEST(NumberSets, NegativeZeroTargetCountsAsNonNegative) {
    searchstate s = freshsearch(-0.0, 1, 0);
    advancenumerator(s);
    EXPECT_EQ(s.number1, 1.0);
    s = freshsearch(-0.0, 2, 0);
    advancenumerator(s);
    EXPECT_EQ(s.number1, 1.0);
    EXPECT_FALSE(std::signbit(s.number1));
}

}  // namespace
