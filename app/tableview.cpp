#include <array>
#include <cstring>
#include <string>

#include "app.h"

namespace {

using line = std::array<char, screenwidth>;

constexpr char horizontal = static_cast<char>(0xC4);
constexpr int divisions[4] = {0, 35, 55, 75};
constexpr int fractioncolumn = 1;
constexpr int numbercolumn = 36;
constexpr int errorcolumn = 56;

// A line of the box: its four division characters, filled between them.
line boxline(const char (&corners)[5], char fill) {
    line l;
    l.fill(' ');
    for (int i = divisions[0]; i < divisions[3]; ++i) l[i] = fill;
    for (int i = 0; i < 4; ++i) l[divisions[i]] = corners[i];
    return l;
}

const line rowline = boxline("\xB3\xB3\xB3\xB3", ' ');

template <std::size_t n>
void place(line &l, int column, const char (&text)[n]) {
    std::memcpy(&l[column], text, n - 1);
}

line headerline() {
    line l = rowline;
    place(l, fractioncolumn, "fraction");
    place(l, numbercolumn, "number");
    place(l, errorcolumn, "error");
    return l;
}

const line topborder = boxline("\xDA\xC2\xC2\xBF", horizontal);
const line columnheader = headerline();
const line separator = boxline("\xC3\xC5\xC5\xB4", horizontal);
const line bottomborder = boxline("\xC0\xC1\xC1\xD9", horizontal);

constexpr char notice[] = "This table may be incomplete";

void writeline(consolestate &c, int row, const line &l) { writetext(c, row, 0, l.data(), l.size()); }

void writeheader(consolestate &c) {
    writeline(c, 0, topborder);
    writeline(c, 1, columnheader);
    writeline(c, 2, separator);
}

// Table row `entry` (from 0) in screen row r.
void writeentry(tablerun &run, int r, std::size_t entry) {
    consolestate &c = run.console;
    const fractions::tabletexts t = fractions::tabletextsof(run.table.rows[entry]);
    writeline(c, r, rowline);
    writetext(c, r, fractioncolumn, t.fraction.data(), t.fraction.size());
    writetext(c, r, numbercolumn, t.number.data(), t.number.size());
    writetext(c, r, errorcolumn, t.error.data(), t.error.size());
}

void blankscreen(consolestate &c) {
    for (int row = 0; row < screenheight; ++row) blankcolumns(c, row, screenwidth);
}

// The status line, as the library writes it for every face.
void writestatusline(tablerun &run, int row) {
    const fractions::search &s = *run.table.search;
    const std::string text = fractions::statusline(s.number(), s.set(), s.errormeasure());
    writetext(run.console, row, 0, text.data(), text.size());
}

}  // namespace

void maketable(tablerun &run) {
    consolestate &c = run.console;
    blankscreen(c);
    writeheader(c);
    int r = firstrow;
    for (std::size_t i = pagefirst(run.view); i <= run.table.rows.size(); ++i) {
        writeentry(run, r, i - 1);
        if (++r == firstrow + pagerows) break;
    }
    writeline(c, r, bottomborder);
    writestatusline(run, r + 1);
    run.view.texttablelength = r + 2;
}

void maketablewithnotice(tablerun &run) {
    maketable(run);
    writetext(run.console, run.view.texttablelength, 0, notice);
    ++run.view.texttablelength;
}

void insertrow(tablerun &run, int r) {
    consolestate &c = run.console;
    for (int s = screenheight - 2; s >= r; --s)
        for (int column = 0; column < screenwidth; ++column)
            cellat(c, s + 1, column).character = cellat(c, s, column).character;
    writeentry(run, r, run.table.rows.size() - 1);
    ++run.view.texttablelength;
}
