#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include <fractions/fractions.h>

// The application: the start-up dialogue, the table view and the fill and
// scroll loop, over the console layer and the search.

constexpr int firstrow = 3;    // screen row of the first table row
constexpr int pagerows = 25;   // table rows on one page
constexpr int pagestep = 10;   // rows moved by one Up or Down
constexpr int rejectstatus = 1;     // exit status after "WRONG" or a rejected answer
constexpr int noconsolestatus = 2;  // exit status with no terminal to read the keys from

struct viewstate {
    double scrollpoint = 1.0;  // 1-based number of the first table row shown
    int texttablelength = 0;   // the screen row below the last line in use
};

// The number of the first table row on the page.
inline std::size_t pagefirst(const viewstate &view) { return static_cast<std::size_t>(view.scrollpoint); }

// The table's search and what it has found: the rows in the order found,
// and whether the search has ended (by itself, or at one of the bounds it
// is opened with).
struct tablestate {
    std::optional<fractions::search> search;
    std::vector<fractions::row> rows;
    bool flag = false;
    fractions::options bounds{};
};

// One run of the table: the console's grid, clock and keys, the view on the
// table, and the table itself. main owns it and hands it down.
struct tablerun {
    consolestate console;
    viewstate view;
    tablestate table;
};

// Answers given before the dialogue starts (on the command line), each read
// once into what it answers; each one given takes the place of its question.
struct givenanswers {
    std::optional<double> target;
    std::optional<fractions::numberset> set;
    std::optional<fractions::measure> measure;
};

// Asks for the number, the set and the measure, those not given. True when
// all three passed, the search is open and the first, empty table screen is
// drawn (not yet transferred); false once "WRONG" has been shown for a second.
bool dialogue(tablerun &run, std::istream &input, const givenanswers &given = {});

// Redraws rows 0 to 29 for the current scrollpoint.
void maketable(tablerun &run);
// The same, with "This table may be incomplete" below it while rows are found.
void maketablewithnotice(tablerun &run);
// Inserts the newest row at screen row r, moving the lines below it down.
void insertrow(tablerun &run, int r);
// One call of the search as the table makes it: the next row, if any, joins
// the table's rows; flag is set once the search has ended, by itself or at a
// bound.
void getfraction(tablestate &table);
// Runs the search, showing each row as it is found, until the page is full
// or the search has ended.
void fillphase(tablerun &run);
// One frame of the key loop: Up, Down, then the frame wait.
void keypass(tablerun &run);
