#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "search/searchstate.h"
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

// Where the rows end, and the search with them, before the search's own
// end: after `rows` rows; before the first row whose denominator is above
// maxdenominator (an infinite one is above every bound); after the first
// whose error is at most `within` in size, in the measure's unit (cents for
// the logarithmic one), which a NaN error (0/0) never is. None: no such end.
struct rowbounds {
    std::optional<std::uint64_t> rows;
    std::optional<std::uint64_t> maxdenominator;
    std::optional<double> within;
};

// What a row just found is to the rows the bounds let through, `before` of
// them found already: one of them, the last of them, or beyond them.
enum class rowplace { inside, last, beyond };
inline rowplace placeofrow(const rowbounds &b, const fractions::row &r, std::uint64_t before) {
    if (b.maxdenominator &&
        (r.denominator.infinite || static_cast<std::uint64_t>(r.denominator.integer) > *b.maxdenominator))
        return rowplace::beyond;
    if ((b.rows && before + 1 >= *b.rows) || (b.within && std::fabs(r.error) <= *b.within)) return rowplace::last;
    return rowplace::inside;
}

// The table's search and what it has found: the rows in the order found,
// and whether the search has ended (by itself, or at a bound); with the
// number as the status line shows it, made once from the first answer.
// `searched` is the search's set as the search layer holds it (memory.h).
struct tablestate {
    std::optional<fractions::search> search;
    fractions::detail::numberset searched = fractions::detail::numberset::allintegers;
    std::vector<fractions::row> rows;
    bool flag = false;
    std::string targettext;
    rowbounds bounds{};
};

// One run of the table: the console's grid, clock and keys, the view on the
// table, and the table itself. main owns it and hands it down.
struct tablerun {
    consolestate console;
    viewstate view;
    tablestate table;
};

// Answers given before the dialogue starts (on the command line); each one
// given takes the place of its question. The set is given by its code, or
// by a name that only the command line takes (a limit or a subgroup), as
// written: empty when not.
struct givenanswers {
    std::optional<double> target;
    std::optional<double> numtype;
    std::optional<double> errortype;
    std::string namedset{};
};

// The set the answers chose: a code that passed the dialogue's rules (a
// whole number from 1 to 6), or the name given, which passed the command
// line's.
inline fractions::numberset chosenset(const givenanswers &given, double numtype) {
    if (!given.namedset.empty()) return fractions::numberset::read(given.namedset);
    return fractions::numberset::fromcode(static_cast<int>(numtype));
}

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
// the table's rows unless it is beyond the bounds; flag is set once the
// search has ended or a bound is reached.
void getfraction(tablestate &table);
// Runs the search, showing each row as it is found, until the page is full
// or the search has ended.
void fillphase(tablerun &run);
// One frame of the key loop: Up, Down, then the frame wait.
void keypass(tablerun &run);
