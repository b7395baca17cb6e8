/*
 * Drives the console front end against a recording console: the dialogue that asks for the number,
 * the set and the measure, the table that maketable draws, the fill phase that shows rows as the
 * search finds them, and the key loop that pages or extends the table. Each test begins with
 * startfresh and then reads what reached the console from memory: snapshots holds one screen per
 * transfer, next to cursor moves, sleeps and key polling. A tablerun carries the console buffer,
 * the view's scroll point and table length, and the search with its rows, flag and bounds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "screens.h"
#include "uifixture.h"

namespace {

// The screens below are 30 lines each, trailing blanks cut.

const std::string numberquestion =
    screenwith({{28, "What number you want to convert to fractions?"}});

// The set menu in rows 12 to 17, and row 28.
std::string withmenu(const std::string &row28) {
    // The three screens built from this differ only in row 28. The menu stays in place while the
    // prompt changes, and "WRONG" takes the prompt's place.
    return screenwith({{12, "                              1. all integers"},
                       {13, "                              2. 3-smooth"},
                       {14, "                              3. 5-smooth"},
                       {15, "                              4. 7-smooth"},
                       {16, "                              5. 11-smooth"},
                       {17, "                              6. 13-smooth"},
                       {28, row28}});
}

const std::string setquestion = withmenu("Choose a number set you want fractions to be made of");
const std::string measurequestion = withmenu("Choose error type: linear (0) or logarithmic (1)");
const std::string wrongscreen = withmenu("WRONG");

// The table before any row has four border and header lines, the status line and the notice. That
// makes six lines, the texttablelength of 6 the first test expects.
const std::string firsttable = R"(┌──────────────────────────────────┬───────────────────┬───────────────────┐
│fraction                          │number             │error              │
├──────────────────────────────────┼───────────────────┼───────────────────┤
└──────────────────────────────────┴───────────────────┴───────────────────┘
Original number: 1.5, all integers, linear error
This table may be incomplete
























)";

// One stream answers all three questions. Each question is one transfer, and the table is drawn
// into the buffer without a fourth.
TEST(Dialogue, AsksThreeQuestionsAndPreparesTheFirstTableScreen) {
    startfresh();
    tablerun run;
    ASSERT_TRUE(answer(run, "1.5\n1\n0\n"));
    ASSERT_EQ(memory.snapshots.size(), 3u);
    EXPECT_EQ(shown(0), numberquestion);
    EXPECT_EQ(shown(1), setquestion);
    EXPECT_EQ(shown(2), measurequestion);  // still shown until the fill phase writes
    EXPECT_EQ(drawn(run), firsttable);
    EXPECT_EQ(run.view.texttablelength, 6);
    // Scroll point 1 puts row 1 at the top of the table.
    EXPECT_EQ(run.view.scrollpoint, 1.0);
    EXPECT_FALSE(memory.cursorvisible);
    ASSERT_EQ(memory.cursormoves.size(), 2u);  // bottom row for the first answer, then home
    EXPECT_EQ(memory.cursormoves[0].x, 0);
    EXPECT_EQ(memory.cursormoves[0].y, 29);
    EXPECT_EQ(memory.cursormoves[1].x, 0);
    EXPECT_EQ(memory.cursormoves[1].y, 0);
    EXPECT_TRUE(memory.keypolling);
    // The dialogue leaves every screen cell with textattribute.
    for (int i = 0; i < screenwidth * screenheight; ++i) EXPECT_EQ(run.console.screen[i].attribute, textattribute);
}

// Answers are read as doubles, so spaces and newlines separate them alike and blank lines are
// skipped. "2e0" reads as set code 2 and "-0" as measure 0, while in the third case 6 picks set
// code 6 and 1 the logarithmic measure.
TEST(Dialogue, TakesTheAnswersAsDoublesInTurn) {
    const struct {
        const char *answers;
        int numtype;
        fractions::measure errortype;
    } cases[] = {
        {"1.5 2e0 0", 2, fractions::measure::linear},
        {"1.5\n2.0\n-0\n", 2, fractions::measure::linear},
        {"1.5\n\n\n6\n\n1", 6, fractions::measure::logarithmic},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answers);
        startfresh();
        tablerun run;
        ASSERT_TRUE(answer(run, c.answers));
        EXPECT_EQ(run.table.search->number(), 1.5);
        EXPECT_EQ(run.table.search->set(), fractions::numberset::fromcode(c.numtype));
        EXPECT_EQ(run.table.search->errormeasure(), c.errortype);
        EXPECT_EQ(memory.snapshots.size(), 3u);  // each question written once
        // With every answer valid, no WRONG screen appears and no pause is taken.
        EXPECT_TRUE(memory.sleeps.empty());
    }
}

// A set named on the command line takes the set question's place as a code
// does: only the measure is asked.
TEST(Dialogue, TakesASetNamedBeforeIt) {
    startfresh();
    tablerun run;
    std::istringstream input("1");
    // given(1.5) supplies the number and the set read from "17-limit" fills the set slot. The
    // stream's only answer, 1, is therefore taken as the measure: logarithmic.
    givenanswers limit = given(1.5);
    limit.set = fractions::numberset::read("17-limit");
    ASSERT_TRUE(dialogue(run, input, limit));
    // Only the measure question is transferred.
    ASSERT_EQ(memory.snapshots.size(), 1u);
    EXPECT_EQ(shown(0), measurequestion);
    EXPECT_EQ(run.table.search->set(), fractions::numberset::read("17-limit"));
    EXPECT_EQ(run.table.search->errormeasure(), fractions::measure::logarithmic);
}

// Each case fails with WRONG in row 28 and a single sleep of 1000. A bad set answer (2.5, 0, 7) or
// a bad, overflowing or missing number gives three transfers. A bad measure gives four, and so
// does "1.5 2x 0": 2 is read as the set and "x" is left over for the measure.
TEST(Dialogue, RejectsAnAnswerOutsideItsCodesWithWrongForOneSecond) {
    const struct {
        const char *answers;
        std::size_t transfers;  // the questions shown, then "WRONG"
    } cases[] = {
        {"1.5\n2.5\n", 3}, {"1.5 0", 3},     {"1.5 7", 3},      {"abc 1 0", 3},     {"", 3},
        {"1e999 1 0", 3},  {"1.5 2 2", 4},   {"1.5 2 0.5", 4},  {"1.5 2 1e999", 4},
        // No number, or no answer at all, is no measure either.
        {"1.5 2 x", 4},    {"1.5 2", 4},     {"1.5 2x 0", 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answers);
        startfresh();
        tablerun run;
        // answer returns false on a rejected answer, and WRONG is the last screen transferred.
        EXPECT_FALSE(answer(run, c.answers));
        EXPECT_EQ(memory.snapshots.size(), c.transfers);
        EXPECT_EQ(lastshown(), wrongscreen);
        EXPECT_EQ(memory.sleeps, std::vector<std::uint32_t>{1000});
    }
}

// givenanswers holds optional answers made by given; a question whose answer is present is not
// asked. The stream supplies the rest in order, so in given(none, std::nullopt, 0) "1.5 1" answers
// the number and the set.
TEST(Dialogue, AsksOnlyTheQuestionsNotAnsweredBeforeIt) {
    const std::optional<double> none;
    const struct {
        givenanswers given;
        const char *answers;
        bool passed;
        std::vector<const std::string *> screens;  // one for every transfer
    } cases[] = {
        {given(1.5), "1 0", true, {&setquestion, &measurequestion}},
        {given(1.5, 1), "0", true, {&measurequestion}},
        {given(none, std::nullopt, 0), "1.5 1", true, {&numberquestion, &setquestion}},
        {given(none, 1), "1.5 0", true, {&numberquestion, &measurequestion}},
        {given(1.5, 1, 0), "", true, {}},  // the table opens at once
        {given(1.5), "7", false, {&setquestion, &wrongscreen}},
        {given(1.5, 2), "x", false, {&measurequestion, &wrongscreen}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answers);
        startfresh();
        tablerun run;
        std::istringstream input(c.answers);
        // dialogue returns whether every answer passed. The screens list fixes both how many
        // transfers happen and their order.
        EXPECT_EQ(dialogue(run, input, c.given), c.passed);
        ASSERT_EQ(memory.snapshots.size(), c.screens.size());
        for (std::size_t i = 0; i < c.screens.size(); ++i) EXPECT_EQ(shown(i), *c.screens[i]) << "transfer " << i;
        // A rejected case leaves no table to check.
        if (!c.passed) continue;
        EXPECT_EQ(drawn(run), firsttable);
        // The cursor goes to the bottom row for the first question asked only.
        ASSERT_EQ(memory.cursormoves.size(), c.screens.empty() ? 1u : 2u);
        // In every passing case the last cursor move is to row 0.
        EXPECT_EQ(memory.cursormoves.back().y, 0);
        if (!c.screens.empty()) {
            EXPECT_EQ(memory.cursormoves.front().y, 29);
        }
    }
}

// 1e20 with set code 3 and the logarithmic measure, with no row found. At 21 digits the number is
// wider than its 19-column field, so it reads "+" with the field's padding. There is no notice, so
// texttablelength is 5.
const std::string emptytable = R"(┌──────────────────────────────────┬───────────────────┬───────────────────┐
│fraction                          │number             │error              │
├──────────────────────────────────┼───────────────────┼───────────────────┤
└──────────────────────────────────┴───────────────────┴───────────────────┘
Original number: +                  , 5-smooth, logarithmic error

























)";

// 24 rows of the 100.5001 search over all integers. Row n+1 is n÷1 with error n - 100.5001, so 1÷1
// reads -99.5001. Four border lines, 24 rows and the status line make the 29 lines expected as
// texttablelength.
const std::string twentyfourrows = R"(┌──────────────────────────────────┬───────────────────┬───────────────────┐
│fraction                          │number             │error              │
├──────────────────────────────────┼───────────────────┼───────────────────┤
│0÷0                               │Error              │Error              │
│1÷1                               │1                  │-99.5001           │
│2÷1                               │2                  │-98.5001           │
│3÷1                               │3                  │-97.5001           │
│4÷1                               │4                  │-96.5001           │
│5÷1                               │5                  │-95.5001           │
│6÷1                               │6                  │-94.5001           │
│7÷1                               │7                  │-93.5001           │
│8÷1                               │8                  │-92.5001           │
│9÷1                               │9                  │-91.5001           │
│10÷1                              │10                 │-90.5001           │
│11÷1                              │11                 │-89.5001           │
│12÷1                              │12                 │-88.5001           │
│13÷1                              │13                 │-87.5001           │
│14÷1                              │14                 │-86.5001           │
│15÷1                              │15                 │-85.5001           │
│16÷1                              │16                 │-84.5001           │
│17÷1                              │17                 │-83.5001           │
│18÷1                              │18                 │-82.5001           │
│19÷1                              │19                 │-81.5001           │
│20÷1                              │20                 │-80.5001           │
│21÷1                              │21                 │-79.5001           │
│22÷1                              │22                 │-78.5001           │
│23÷1                              │23                 │-77.5001           │
└──────────────────────────────────┴───────────────────┴───────────────────┘
Original number: 100.5001, all integers, linear error

)";

// A full page of rows 1 to 25, 0÷0 to 24÷1, puts the status line on the 30th and last line.
const std::string firstpage = R"(┌──────────────────────────────────┬───────────────────┬───────────────────┐
│fraction                          │number             │error              │
├──────────────────────────────────┼───────────────────┼───────────────────┤
│0÷0                               │Error              │Error              │
│1÷1                               │1                  │-99.5001           │
│2÷1                               │2                  │-98.5001           │
│3÷1                               │3                  │-97.5001           │
│4÷1                               │4                  │-96.5001           │
│5÷1                               │5                  │-95.5001           │
│6÷1                               │6                  │-94.5001           │
│7÷1                               │7                  │-93.5001           │
│8÷1                               │8                  │-92.5001           │
│9÷1                               │9                  │-91.5001           │
│10÷1                              │10                 │-90.5001           │
│11÷1                              │11                 │-89.5001           │
│12÷1                              │12                 │-88.5001           │
│13÷1                              │13                 │-87.5001           │
│14÷1                              │14                 │-86.5001           │
│15÷1                              │15                 │-85.5001           │
│16÷1                              │16                 │-84.5001           │
│17÷1                              │17                 │-83.5001           │
│18÷1                              │18                 │-82.5001           │
│19÷1                              │19                 │-81.5001           │
│20÷1                              │20                 │-80.5001           │
│21÷1                              │21                 │-79.5001           │
│22÷1                              │22                 │-78.5001           │
│23÷1                              │23                 │-77.5001           │
│24÷1                              │24                 │-76.5001           │
└──────────────────────────────────┴───────────────────┴───────────────────┘
Original number: 100.5001, all integers, linear error
)";

// From scroll point 11 the page shows rows 11 to 35, 10÷1 to 34÷1.
const std::string secondpage = R"(┌──────────────────────────────────┬───────────────────┬───────────────────┐
│fraction                          │number             │error              │
├──────────────────────────────────┼───────────────────┼───────────────────┤
│10÷1                              │10                 │-90.5001           │
│11÷1                              │11                 │-89.5001           │
│12÷1                              │12                 │-88.5001           │
│13÷1                              │13                 │-87.5001           │
│14÷1                              │14                 │-86.5001           │
│15÷1                              │15                 │-85.5001           │
│16÷1                              │16                 │-84.5001           │
│17÷1                              │17                 │-83.5001           │
│18÷1                              │18                 │-82.5001           │
│19÷1                              │19                 │-81.5001           │
│20÷1                              │20                 │-80.5001           │
│21÷1                              │21                 │-79.5001           │
│22÷1                              │22                 │-78.5001           │
│23÷1                              │23                 │-77.5001           │
│24÷1                              │24                 │-76.5001           │
│25÷1                              │25                 │-75.5001           │
│26÷1                              │26                 │-74.5001           │
│27÷1                              │27                 │-73.5001           │
│28÷1                              │28                 │-72.5001           │
│29÷1                              │29                 │-71.5001           │
│30÷1                              │30                 │-70.5001           │
│31÷1                              │31                 │-69.5001           │
│32÷1                              │32                 │-68.5001           │
│33÷1                              │33                 │-67.5001           │
│34÷1                              │34                 │-66.5001           │
└──────────────────────────────────┴───────────────────┴───────────────────┘
Original number: 100.5001, all integers, linear error
)";

// From scroll point 21 only rows 21 to 40 remain. Those 20 rows make a table of 4 + 20 + 1 = 25
// lines, and the rest of the screen is blank.
const std::string thirdpage = R"(┌──────────────────────────────────┬───────────────────┬───────────────────┐
│fraction                          │number             │error              │
├──────────────────────────────────┼───────────────────┼───────────────────┤
│20÷1                              │20                 │-80.5001           │
│21÷1                              │21                 │-79.5001           │
│22÷1                              │22                 │-78.5001           │
│23÷1                              │23                 │-77.5001           │
│24÷1                              │24                 │-76.5001           │
│25÷1                              │25                 │-75.5001           │
│26÷1                              │26                 │-74.5001           │
│27÷1                              │27                 │-73.5001           │
│28÷1                              │28                 │-72.5001           │
│29÷1                              │29                 │-71.5001           │
│30÷1                              │30                 │-70.5001           │
│31÷1                              │31                 │-69.5001           │
│32÷1                              │32                 │-68.5001           │
│33÷1                              │33                 │-67.5001           │
│34÷1                              │34                 │-66.5001           │
│35÷1                              │35                 │-65.5001           │
│36÷1                              │36                 │-64.5001           │
│37÷1                              │37                 │-63.5001           │
│38÷1                              │38                 │-62.5001           │
│39÷1                              │39                 │-61.5001           │
└──────────────────────────────────┴───────────────────┴───────────────────┘
Original number: 100.5001, all integers, linear error





)";

// Any character a table could be left over from, and a mark in the spare row.
void scribble(consolestate &c) {
    // Fills every grid row, including row screenheight, with 'x' and gives each cell an attribute
    // equal to its index, row * screenwidth + column. The test can then see which characters
    // maketable wrote, that it kept each attribute, and that the row past the screen stayed as it
    // was.
    for (int row = 0; row < gridrows; ++row)
        for (int column = 0; column < screenwidth; ++column)
            cellat(c, row, column) = {'x', 0, static_cast<std::uint16_t>(row * screenwidth + column)};
}

// Rows are found with findrows and the scroll point is set by hand, so only maketable is
// exercised. The expected screens are blank below the table, so every leftover 'x' on the 30
// screen rows must be overwritten.
TEST(TableView, DrawsAtMostAPageBelowTheHeaderWithBorderAndStatusLine) {
    const struct {
        double target;
        int numtype, errortype;
        std::size_t rows;
        double scrollpoint;
        const std::string &screen;
        int texttablelength;
    } cases[] = {
        {1e20, 3, 1, 0, 1, emptytable, 5},
        {100.5001, 1, 0, 24, 1, twentyfourrows, 29},
        {100.5001, 1, 0, 40, 1, firstpage, 30},
        {100.5001, 1, 0, 40, 11, secondpage, 30},
        {100.5001, 1, 0, 40, 21, thirdpage, 25},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows from " << c.scrollpoint);
        startfresh();
        tablerun run;
        opentable(run, c.target, c.numtype, c.errortype);
        findrows(run, c.rows);
        run.view.scrollpoint = c.scrollpoint;
        scribble(run.console);
        maketable(run);
        EXPECT_EQ(drawn(run), c.screen);
        EXPECT_EQ(run.view.texttablelength, c.texttablelength);
        // maketable writes characters only; every attribute must still be the one scribble set.
        for (int i = 0; i < gridrows * screenwidth; ++i)
            ASSERT_EQ(run.console.screen[i].attribute, i) << "attribute of cell " << i;
        // Row screenheight lies past the visible screen, and maketable must leave its marks.
        for (int column = 0; column < screenwidth; ++column)
            ASSERT_EQ(cellat(run.console, screenheight, column).character, 'x');
    }
}

// The table with no row yet, under the status line given.
std::string emptytablewith(const std::string &status) {
    return screenwith({{0, "┌──────────────────────────────────┬───────────────────┬───────────────────┐"},
                       {1, "│fraction                          │number             │error              │"},
                       {2, "├──────────────────────────────────┼───────────────────┼───────────────────┤"},
                       {3, "└──────────────────────────────────┴───────────────────┴───────────────────┘"},
                       {4, status}});
}

// The status line names the set and the measure of the search; codes that
// name none never get past the dialogue (only whole codes in range do).
TEST(TableView, StatusLineNamesTheSetAndTheMeasure) {
    // Set codes 1 to 6 read as all integers, then 3-, 5-, 7-, 11- and 13-smooth. Measure 0 is
    // linear and 1 is logarithmic.
    const struct {
        int numtype, errortype;
        const char *status;
    } cases[] = {
        {1, 0, "Original number: 1.5, all integers, linear error"},
        {2, 1, "Original number: 1.5, 3-smooth, logarithmic error"},
        {3, 0, "Original number: 1.5, 5-smooth, linear error"},
        {4, 1, "Original number: 1.5, 7-smooth, logarithmic error"},
        {5, 0, "Original number: 1.5, 11-smooth, linear error"},
        {6, 1, "Original number: 1.5, 13-smooth, logarithmic error"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.numtype << " " << c.errortype);
        startfresh();
        tablerun run;
        // opentable starts the search straight from the codes, skipping the dialogue, so maketable
        // draws a table with no row.
        opentable(run, 1.5, c.numtype, c.errortype);
        maketable(run);
        EXPECT_EQ(drawn(run), emptytablewith(c.status));
    }
}

// Limits and subgroups by their labels; the longest number with the
// longest label and measure fills the line's 80 columns.
TEST(TableView, StatusLineNamesLimitsAndSubgroups) {
    // A 17-limit set is named 17-smooth. Subgroup primes are listed from the smallest up whatever
    // order they were read in, so "7.3.2" reads as 2.3.7.
    const struct {
        double target;
        const char *set;
        fractions::measure errortype;
        const char *status;
    } cases[] = {
        {1.5, "17-limit", fractions::measure::linear, "Original number: 1.5, 17-smooth, linear error"},
        {1.5, "7.3.2", fractions::measure::logarithmic, "Original number: 1.5, 2.3.7 subgroup, logarithmic error"},
        {-0.1234567890123456, "17.13.11.7.5.3", fractions::measure::logarithmic,
         "Original number: -0.1234567890123456, 3.5.7.11.13.17 subgroup, logarithmic error"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.set);
        startfresh();
        tablerun run;
        // emplace builds the search in place from a set read as text, which no dialogue code can
        // give.
        run.table.search.emplace(c.target, fractions::numberset::read(c.set), c.errortype);
        maketable(run);
        EXPECT_EQ(drawn(run), emptytablewith(c.status));
    }
    // The third status line, with a 19-character number and six primes, is exactly screenwidth
    // long.
    EXPECT_EQ(std::string(cases[2].status).size(), static_cast<std::size_t>(screenwidth));
}

// After the first row of the 3.14159 search, the notice is still shown because the search has not
// ended.
const std::string firstrowfound = R"(┌──────────────────────────────────┬───────────────────┬───────────────────┐
│fraction                          │number             │error              │
├──────────────────────────────────┼───────────────────┼───────────────────┤
│0÷0                               │Error              │Error              │
└──────────────────────────────────┴───────────────────┴───────────────────┘
Original number: 3.14159, all integers, linear error
This table may be incomplete























)";

// The 0.75 search over the 3-smooth set ends after five rows, the last being 3÷4 with error 0, and
// the line below the status is blank. The error -0.0833333333333333 fills all 19 columns of its
// field.
const std::string endedafterfiverows = R"(┌──────────────────────────────────┬───────────────────┬───────────────────┐
│fraction                          │number             │error              │
├──────────────────────────────────┼───────────────────┼───────────────────┤
│0÷0                               │Error              │Error              │
│0÷1                               │0                  │-0.75              │
│1÷1                               │1                  │0.25               │
│2÷3                               │0.6666666666666666 │-0.0833333333333333│
│3÷4                               │0.75               │0                  │
└──────────────────────────────────┴───────────────────┴───────────────────┘
Original number: 0.75, 3-smooth, linear error




















)";

// The 1e-300 search ends after two rows. The target prints as 0 in the status, and 0÷1 shows error
// 0.
const std::string endedwithoutarow = R"(┌──────────────────────────────────┬───────────────────┬───────────────────┐
│fraction                          │number             │error              │
├──────────────────────────────────┼───────────────────┼───────────────────┤
│0÷0                               │Error              │Error              │
│0÷1                               │0                  │0                  │
└──────────────────────────────────┴───────────────────┴───────────────────┘
Original number: 0, 3-smooth, linear error























)";

// Holds the up and down keys together, so one keypass sees both.
void holdboth() {
    memoryconsole::holdkey(vkup, 1);
    memoryconsole::holdkey(vkdown, 1);
}

// fillphase makes one transfer per row found. After the three question screens come 25 more, rows
// 1 to 25, which fill the page; the search then pauses without ending, so flag stays false.
TEST(FillPhase, ShowsEachRowAsFoundUntilThePageIsFull) {
    startfresh();
    tablerun run;
    ASSERT_TRUE(answer(run, "3.14159 1 0"));
    fillphase(run);
    ASSERT_EQ(memory.snapshots.size(), 3u + 25u);  // one transfer per row
    EXPECT_EQ(shown(3), firstrowfound);
    EXPECT_EQ(lastshown(), firstpagescreen);
    EXPECT_FALSE(run.table.flag);
}

// Once the search ends, fillphase stops before the page is full and the notice goes. Afterwards
// three passes with both keys held write nothing; here every row already fits on the first page.
TEST(FillPhase, SearchEndingEarlyRemovesTheNoticeAndLeavesTheKeysIdle) {
    const struct {
        const char *answers;
        std::size_t transfers;  // after the three questions
        const std::string &screen;
    } cases[] = {
        {"0.75 2 0", 5, endedafterfiverows},  // the last row's transfer removes the notice
        {"1e-300 2 0", 3, endedwithoutarow},  // a transfer of its own removes it
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answers);
        startfresh();
        tablerun run;
        ASSERT_TRUE(answer(run, c.answers));
        fillphase(run);
        EXPECT_TRUE(run.table.flag);
        EXPECT_EQ(memory.snapshots.size(), 3u + c.transfers);
        EXPECT_EQ(lastshown(), c.screen);
        holdboth();
        for (int frame = 0; frame < 3; ++frame) keypass(run);
        EXPECT_EQ(memory.snapshots.size(), 3u + c.transfers);
    }
}

// The bounds given on the command line end the table's search as they end
// a listing's: the row beyond a denominator bound is not shown, the one
// within an error bound and the last of --rows are; the notice goes.
TEST(FillPhase, TheBoundsGivenEndTheSearch) {
    const std::optional<std::uint64_t> none;
    const std::optional<double> noerror;
    const struct {
        fractions::options bounds;
        std::size_t rows;
        const char *last;
    } cases[] = {
        {{none, 113, noerror}, 17, "355÷113"},
        {{none, 1000000, noerror}, 170, "3126535÷995207"},
        {{5, none, noerror}, 5, "13÷4"},
        {{none, none, 1e-3}, 10, "201÷64"},
        {{40, 1000, 1e-9}, 17, "355÷113"},  // whichever comes first
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.last);
        startfresh();
        tablerun run;
        run.table.bounds = c.bounds;
        ASSERT_TRUE(answer(run, "3.141592653589793 1 0"));
        fillphase(run);
        findrows(run, SIZE_MAX);
        EXPECT_TRUE(run.table.flag);
        // In the mixed case the denominator bound of 1000 ends the search at row 17, before 40
        // rows or an error below 1e-9.
        ASSERT_EQ(run.table.rows.size(), c.rows);
        EXPECT_EQ(fractions::texts(run.table.rows.back()).fraction, c.last);
        // The last screen no longer carries the notice.
        EXPECT_EQ(lastshown().find("This table may be incomplete"), std::string::npos);
    }
}

// Rows 11 to 26 of the 3.14159 search, shown at scroll point 11 once the down key has found row
// 26, the first row past the 25 from the fill phase.
const std::string extensionfirstshown = R"(┌──────────────────────────────────┬───────────────────┬───────────────────┐
│fraction                          │number             │error              │
├──────────────────────────────────┼───────────────────┼───────────────────┤
│223÷71                            │3.140845070422535  │-0.0007449295774647│
│245÷78                            │3.141025641025641  │-0.0005643589743589│
│267÷85                            │3.141176470588235  │-0.0004135294117646│
│289÷92                            │3.141304347826087  │-0.0002856521739129│
│311÷99                            │3.141414141414141  │-0.0001758585858585│
│333÷106                           │3.141509433962264  │-0.0000805660377357│
│355÷113                           │3.141592920353982  │0.0000029203539824 │
│4948÷1575                         │3.141587301587302  │-0.0000026984126983│
│5303÷1688                         │3.141587677725119  │-0.0000023222748814│
│5658÷1801                         │3.141588006662965  │-0.0000019933370349│
│6013÷1914                         │3.141588296760711  │-0.0000017032392893│
│6368÷2027                         │3.14158855451406   │-0.0000014454859397│
│6723÷2140                         │3.141588785046729  │-0.0000012149532709│
│7078÷2253                         │3.141588992454505  │-0.0000010075454948│
│7433÷2366                         │3.141589180050718  │-0.0000008199492814│
│7788÷2479                         │3.141589350544574  │-0.0000006494554255│
└──────────────────────────────────┴───────────────────┴───────────────────┘
Original number: 3.14159, all integers, linear error
This table may be incomplete








)";

// Down on the last page while the search runs moves the scroll point from 1 to 11 and walks the
// search on. Rows 26 to 35 are found with one transfer each, 10 in all, until rows 11 to 35 fill
// the page.
TEST(KeyLoop, DownAtTheEndOfTheRowsRunsTheSearchOnUntilTheNextPageIsFull) {
    startfresh();
    tablerun run;
    ASSERT_TRUE(answer(run, "3.14159 1 0"));
    fillphase(run);
    const std::size_t before = memory.snapshots.size();
    memoryconsole::holdkey(vkdown, 1);
    keypass(run);
    // The page drawn for the step reaches the console with row 26.
    ASSERT_EQ(memory.snapshots.size(), before + 10);
    EXPECT_EQ(shown(before), extensionfirstshown);
    EXPECT_EQ(lastshown(), secondpagescreen);
    EXPECT_EQ(run.view.scrollpoint, 11.0);
}

// flag is set by hand so that down only pages over the 40 rows found and never searches. Up at
// scroll point 1 writes nothing, and so does down at 21, where rows 21 to 40 already end the
// table. Every other step moves 10 rows and writes one screen.
TEST(KeyLoop, PagesOverTheRowsFoundOnceTheSearchHasEnded) {
    startfresh();
    tablerun run;
    ASSERT_TRUE(answer(run, "100.5001 1 0"));
    fillphase(run);
    findrows(run, 40);
    run.table.flag = true;
    const struct {
        int key;
        const std::string *screen;  // nullptr: nothing is written
    } steps[] = {
        {vkup, nullptr}, {vkdown, &secondpage}, {vkdown, &thirdpage},
        {vkdown, nullptr}, {vkup, &secondpage}, {vkup, &firstpage}, {vkup, nullptr},
    };
    for (const auto &s : steps) {
        const std::size_t before = memory.snapshots.size();
        memoryconsole::holdkey(s.key, 1);
        keypass(run);
        keypass(run);  // the key seen up again
        // For these steps no transfer may happen at all.
        if (s.screen == nullptr) {
            EXPECT_EQ(memory.snapshots.size(), before);
        } else {
            ASSERT_EQ(memory.snapshots.size(), before + 1);
            EXPECT_EQ(lastshown(), *s.screen);
        }
    }
}

// With both keys held in one pass, up is handled before down. From scroll point 11, up writes the
// first page and down then the second: two transfers.
TEST(KeyLoop, UpThenDownInOneFrame) {
    startfresh();
    tablerun run;
    ASSERT_TRUE(answer(run, "100.5001 1 0"));
    fillphase(run);
    findrows(run, 40);
    run.view.scrollpoint = 11;
    const std::size_t before = memory.snapshots.size();
    holdboth();
    keypass(run);
    ASSERT_EQ(memory.snapshots.size(), before + 2);
    EXPECT_EQ(shown(before), firstpage);
    EXPECT_EQ(shown(before + 1), secondpage);
}

}  // namespace
