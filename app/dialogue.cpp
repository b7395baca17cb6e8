#include "fractions.h"
#include "search/fractionsearch.h"
#include "text/decimalfield.h"

namespace {

constexpr int questionrow = 28;
constexpr int statusrow = 4;
constexpr int noticerow = 5;
constexpr int menurow = 12;
constexpr int menucolumn = 30;
constexpr int menuitemwidth = 20;
constexpr std::uint32_t wrongmilliseconds = 1000;

constexpr char numberquestion[] = "What number you want to convert to fractions?";
constexpr char setquestion[] = "Choose a number set you want fractions to be made of";
constexpr char measurequestion[] = "Choose error type: linear (0) or logarithmic (1)";
constexpr char wrong[] = "WRONG";
constexpr char setmenu[] =
    "1. all integers     2. 3-smooth         3. 5-smooth         "
    "4. 7-smooth         5. 11-smooth        6. 13-smooth        ";

template <std::size_t n>
void writequestion(const char (&text)[n]) {
    writetext(questionrow, 0, text, n - 1);
}

void writesetmenu() {
    for (std::size_t i = 0; i + 1 < sizeof setmenu; ++i)
        cellat(menurow + static_cast<int>(i) / menuitemwidth, menucolumn + static_cast<int>(i) % menuitemwidth)
            .character = setmenu[i];
}

bool isset(double code) {
    return code == 1 || code == 2 || code == 3 || code == 4 || code == 5 || code == 6;
}

// Clears the question just answered, shows "WRONG" for a second.
bool reject(std::size_t questionlength) {
    blankcolumns(questionrow, static_cast<int>(questionlength));
    writequestion(wrong);
    flushscreen();
    platform::sleepmilliseconds(wrongmilliseconds);
    return false;
}

void clearscreen() {
    for (int row = 0; row < screenheight; ++row)
        for (int column = 0; column < screenwidth; ++column) cellat(row, column) = {' ', 0, textattribute};
}

}  // namespace

bool dialogue(std::istream &input) {
    initscreen();
    clearscreen();
    search.numberlist.clear();
    search.fractionlist.clear();
    search.errorlist.clear();

    writequestion(numberquestion);
    platform::setcursorposition({0, screenheight - 1});
    flushscreen();
    input >> search.target;
    doubletodecimal(search.target, true);
    view.scrollpoint = 1.0;

    blankcolumns(questionrow, sizeof numberquestion - 1);
    writesetmenu();
    writequestion(setquestion);
    flushscreen();
    input >> search.numtype;
    if (!isset(search.numtype)) return reject(sizeof setquestion - 1);

    blankcolumns(questionrow, sizeof setquestion - 1);
    writequestion(measurequestion);
    flushscreen();
    // An answer that is no number, or none at all, is rejected like the
    // others rather than taken silently as the linear measure.
    const bool answered = static_cast<bool>(input >> search.errortype);
    if (!answered || (search.errortype != 0 && search.errortype != 1))
        return reject(sizeof measurequestion - 1);

    initcursor();
    platform::setcursorposition({0, 0});
    platform::beginkeypolling();
    blankscreen();
    writeemptytable();
    writestatusline(statusrow);
    writenotice(noticerow);
    view.texttablelength = noticerow + 1;
    return true;
}
