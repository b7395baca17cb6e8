#include "answers.h"
#include "app.h"
#include "search/fractionsearch.h"
#include "text/decimalfield.h"

namespace {

constexpr int questionrow = 28;
constexpr int menurow = 12;
constexpr int menucolumn = 30;
constexpr std::uint32_t wrongmilliseconds = 1000;

constexpr char wrong[] = "WRONG";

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

// Clears the question just answered, shows "WRONG" for a second.
template <std::size_t n>
bool reject(const char (&question)[n]) {
    replacequestion(question, wrong);
    flushscreen();
    pausefor(wrongmilliseconds);
    return false;
}

// The answer given before the dialogue, or else the one typed for the
// question standing in row 28; the first question shown puts the cursor on
// the bottom row, where the console echoes what is typed.
struct asking {
    std::istream &input;
    bool cursorplaced = false;
};

bool takeanswer(asking &a, const std::optional<double> &given, double &value) {
    if (given) {
        value = *given;
        return true;
    }
    if (!a.cursorplaced) {
        placecursor(0, screenheight - 1);
        a.cursorplaced = true;
    }
    flushscreen();
    return static_cast<bool>(a.input >> value);
}

void clearscreen() {
    for (int row = 0; row < screenheight; ++row)
        for (int column = 0; column < screenwidth; ++column) cellat(row, column) = {' ', 0, textattribute};
}

}  // namespace

bool dialogue(std::istream &input, const givenanswers &given) {
    initscreen();
    clearscreen();
    search.numberlist.clear();
    search.fractionlist.clear();
    search.errorlist.clear();
    asking a{input};

    writetext(questionrow, 0, numberquestion);
    takeanswer(a, given.target, search.target);
    doubletodecimal(search.target, true);
    view.scrollpoint = 1.0;

    writesetmenu();
    replacequestion(numberquestion, setquestion);
    takeanswer(a, given.numtype, search.numtype);
    if (!issetcode(search.numtype)) return reject(setquestion);

    replacequestion(setquestion, measurequestion);
    // An answer that is no number, or none at all, is rejected like the
    // others rather than taken silently as the linear measure.
    const bool answered = takeanswer(a, given.errortype, search.errortype);
    if (!answered || !ismeasurecode(search.errortype)) return reject(measurequestion);

    initcursor();
    placecursor(0, 0);
    beginkeypolling();
    maketablewithnotice();
    return true;
}
