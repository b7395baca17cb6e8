#include "app.h"
#include "search/fractionsearch.h"
#include "search/numbersets.h"
#include "text/decimalfield.h"

namespace {

constexpr int questionrow = 28;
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

// Blanks the question shown and writes the next text in its place.
template <std::size_t shown, std::size_t n>
void replacequestion(const char (&)[shown], const char (&text)[n]) {
    blankcolumns(questionrow, static_cast<int>(shown - 1));
    writetext(questionrow, 0, text);
}

void writesetmenu() {
    for (std::size_t i = 0; i + 1 < sizeof setmenu; ++i)
        cellat(menurow + static_cast<int>(i) / menuitemwidth, menucolumn + static_cast<int>(i) % menuitemwidth)
            .character = setmenu[i];
}

bool isset(double code) { return code == 1 || smoothindex(code) >= 0; }

// Clears the question just answered, shows "WRONG" for a second.
template <std::size_t n>
bool reject(const char (&question)[n]) {
    replacequestion(question, wrong);
    flushscreen();
    pausefor(wrongmilliseconds);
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

    writetext(questionrow, 0, numberquestion);
    placecursor(0, screenheight - 1);
    flushscreen();
    input >> search.target;
    doubletodecimal(search.target, true);
    view.scrollpoint = 1.0;

    writesetmenu();
    replacequestion(numberquestion, setquestion);
    flushscreen();
    input >> search.numtype;
    if (!isset(search.numtype)) return reject(setquestion);

    replacequestion(setquestion, measurequestion);
    flushscreen();
    // An answer that is no number, or none at all, is rejected like the
    // others rather than taken silently as the linear measure.
    const bool answered = static_cast<bool>(input >> search.errortype);
    if (!answered || (search.errortype != 0 && search.errortype != 1))
        return reject(measurequestion);

    initcursor();
    placecursor(0, 0);
    beginkeypolling();
    maketablewithnotice();
    return true;
}
