#include "search/numbersets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "searchfixture.h"

namespace {

struct tablecase {
    double numtype;
    const std::vector<double> *table;
    std::size_t values;
    std::vector<double> first12;
    std::vector<double> last3;
};

TEST(NumberSets, TablesHoldTheSmoothNumbersUpTo2Pow53BetweenTwoZeros) {
    const tablecase cases[] = {
        {2, &_3smooth, 930, {1, 2, 3, 4, 6, 8, 9, 12, 16, 18, 24, 27},
         {8666449635704832, 8784688302705024, 9007199254740992}},
        {3, &_5smooth, 7716, {1, 2, 3, 4, 5, 6, 8, 9, 10, 12, 15, 16},
         {8968066875000000, 9000000000000000, 9007199254740992}},
        {4, &_7smooth, 42038, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 14},
         {9005442705000000, 9007135728228540, 9007199254740992}},
        {5, &_11smooth, 159812, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
         {9006824282417500, 9007135728228540, 9007199254740992}},
        {6, &_13smooth, 504347, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
         {9006940800000000, 9007135728228540, 9007199254740992}},
    };
    std::size_t total = 0;
    for (const tablecase &c : cases) {
        const std::vector<double> &t = *c.table;
        EXPECT_EQ(smoothtable(c.numtype), c.table);
        ASSERT_EQ(t.size(), c.values + 2);
        total += t.size();
        EXPECT_EQ(t.front(), 0.0);
        EXPECT_EQ(t.back(), 0.0);
        EXPECT_EQ(std::vector<double>(t.begin() + 1, t.begin() + 13), c.first12);
        EXPECT_EQ(std::vector<double>(t.end() - 4, t.end() - 1), c.last3);
        for (std::size_t i = 2; i <= c.values; ++i) ASSERT_LT(t[i - 1], t[i]);
    }
    EXPECT_EQ(total, 714853u);
    EXPECT_EQ(smoothtable(1), nullptr);
    EXPECT_EQ(smoothtable(2.5), nullptr);
}

TEST(NumberSets, SmoothAdvancesTakeTheTrailingZeroThenEnd) {
    startsearch(3.0, 2, 0);
    search.counter3 = 931;
    advancedenominator();
    EXPECT_EQ(search.number2, 0.0);
    EXPECT_EQ(search.counter3, 932);
    EXPECT_FALSE(search.flag);
    search.number2 = 0.0;
    advancedenominator();
    EXPECT_TRUE(search.flag);
    EXPECT_EQ(search.number2, 0.0);

    startsearch(-3.0, 6, 0);
    search.counter2 = 504348;
    advancenumerator();
    EXPECT_EQ(search.number1, 0.0);
    EXPECT_TRUE(std::signbit(search.number1));
    EXPECT_FALSE(search.flag);
    advancenumerator();
    EXPECT_TRUE(search.flag);
}

TEST(NumberSets, NegativeTargetNegatesTableNumerators) {
    startsearch(-2.5, 3, 0);
    search.counter2 = 7715;
    const double expected[] = {-9000000000000000, -9007199254740992, -0.0};
    for (double v : expected) {
        advancenumerator();
        EXPECT_EQ(search.number1, v);
        EXPECT_TRUE(std::signbit(search.number1));
        EXPECT_FALSE(search.flag);
    }
    EXPECT_EQ(search.counter2, 7718);
    advancenumerator();
    EXPECT_TRUE(search.flag);
    EXPECT_EQ(search.number1, -0.0);
}

TEST(NumberSets, AllIntegersEndInInfinityOfTheTargetsSign) {
    startsearch(5.0, 1, 0);
    search.number1 = 9007199254740991;
    advancenumerator();
    EXPECT_EQ(search.number1, 9007199254740992);
    advancenumerator();
    EXPECT_EQ(search.number1, INFINITY);
    EXPECT_FALSE(search.flag);
    advancenumerator();
    EXPECT_TRUE(search.flag);
    EXPECT_EQ(search.number1, INFINITY);

    startsearch(-5.0, 1, 0);
    search.number1 = -9007199254740992;
    advancenumerator();
    EXPECT_EQ(search.number1, -INFINITY);
    advancenumerator();
    EXPECT_TRUE(search.flag);

    startsearch(5.0, 1, 0);
    search.number2 = 9007199254740992;
    advancedenominator();
    EXPECT_EQ(search.number2, INFINITY);
    EXPECT_FALSE(search.flag);
    advancedenominator();
    EXPECT_TRUE(search.flag);
}

TEST(NumberSets, NegativeZeroTargetCountsAsNonNegative) {
    startsearch(-0.0, 1, 0);
    advancenumerator();
    EXPECT_EQ(search.number1, 1.0);
    startsearch(-0.0, 2, 0);
    advancenumerator();
    EXPECT_EQ(search.number1, 1.0);
    EXPECT_FALSE(std::signbit(search.number1));
}

}  // namespace
