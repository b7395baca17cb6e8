#include <array>
#include <cstring>
#include <iterator>
#include <string>

#include "app.h"
#include "search/fractionsearch.h"
#include "text/decimalfield.h"

viewstate view;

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

const char *const setlabels[] = {"all integers", "3-smooth", "5-smooth", "7-smooth", "11-smooth", "13-smooth"};
const char *const measurelabels[] = {"linear", "logarithmic"};

void writeline(int row, const line &l) { writetext(row, 0, l.data(), l.size()); }

void writeheader() {
    writeline(0, topborder);
    writeline(1, columnheader);
    writeline(2, separator);
}

// List entry `entry` (from 0) as a table row in screen row r.
void writeentry(int r, std::size_t entry) {
    writeline(r, rowline);
    writetext(r, fractioncolumn, search.fractionlist[entry].data(), search.fractionlist[entry].size());
    writetext(r, numbercolumn, search.numberlist[entry].data(), search.numberlist[entry].size());
    writetext(r, errorcolumn, search.errorlist[entry].data(), search.errorlist[entry].size());
}

// Label of a whole code within the table, or nothing for any other; the
// range test comes first so that no out-of-range double is converted.
const char *label(double code, int first, const char *const *labels, std::size_t count) {
    if (!(code >= first && code < first + static_cast<double>(count))) return "";
    const int index = static_cast<int>(code) - first;
    return index + first == code ? labels[index] : "";
}

void blankscreen() {
    for (int row = 0; row < screenheight; ++row) blankcolumns(row, screenwidth);
}

// The status line, with the target as the field in output holds it.
void writestatusline(int row) {
    std::string text = "Original number: ";
    text.append(output, strnlen(output, fieldwidth));
    text += ", ";
    text += label(search.numtype, 1, setlabels, std::size(setlabels));
    text += ", ";
    text += label(search.errortype, 0, measurelabels, std::size(measurelabels));
    text += " error";
    writetext(row, 0, text.data(), text.size());
}

}  // namespace

void maketable() {
    blankscreen();
    writeheader();
    int r = firstrow;
    for (std::size_t i = pagefirst(); i <= search.fractionlist.size(); ++i) {
        writeentry(r, i - 1);
        if (++r == firstrow + pagerows) break;
    }
    writeline(r, bottomborder);
    doubletodecimal(search.target, true);
    writestatusline(r + 1);
    view.texttablelength = r + 2;
}

void maketablewithnotice() {
    maketable();
    writetext(view.texttablelength, 0, notice);
    ++view.texttablelength;
}

void insertrow(int r) {
    for (int s = screenheight - 2; s >= r; --s)
        for (int column = 0; column < screenwidth; ++column)
            cellat(s + 1, column).character = cellat(s, column).character;
    writeentry(r, search.fractionlist.size() - 1);
    ++view.texttablelength;
}
