#include "answers.h"
#include "app.h"

namespace {

constexpr int questionrow = 28;
constexpr int menurow = 12;
constexpr int menucolumn = 30;
constexpr std::uint32_t wrongmilliseconds = 1000;

constexpr char wrong[] = "WRONG";

// Blanks the question shown and writes the next text in its place.
template <std::size_t shown, std::size_t n>
void replacequestion(consolestate &c, const char (&)[shown], const char (&text)[n]) {
    blankcolumns(c, questionrow, static_cast<int>(shown - 1));
    writetext(c, questionrow, 0, text);
}

void writesetmenu(consolestate &c) {
    for (std::size_t i = 0; i + 1 < sizeof setmenu; ++i)
        cellat(c, menurow + static_cast<int>(i) / menuitemwidth, menucolumn + static_cast<int>(i) % menuitemwidth)
            .character = setmenu[i];
}

// Clears the question just answered, shows "WRONG" for a second.
template <std::size_t n>
bool reject(consolestate &c, const char (&question)[n]) {
    replacequestion(c, question, wrong);
    flushscreen(c);
    pausefor(wrongmilliseconds);
    return false;
}

// The answer typed for the question standing in row 28; the first question
// shown puts the cursor on the bottom row, where the console echoes what is
// typed.
struct asking {
    consolestate &console;
    std::istream &input;
    bool cursorplaced = false;
};

bool takeanswer(asking &a, double &value) {
    if (!a.cursorplaced) {
        placecursor(0, screenheight - 1);
        a.cursorplaced = true;
    }
    flushscreen(a.console);
    return static_cast<bool>(a.input >> value);
}

void clearscreen(consolestate &c) {
    for (int row = 0; row < screenheight; ++row)
        for (int column = 0; column < screenwidth; ++column) cellat(c, row, column) = {' ', 0, textattribute};
}

}  // namespace

bool dialogue(tablerun &run, std::istream &input, const givenanswers &given) {
    consolestate &c = run.console;
    initscreen(c);
    clearscreen(c);
    run.table.rows.clear();
    asking a{c, input};

    double target = 0.0, numtype = 0.0, errortype = 0.0;
    writetext(c, questionrow, 0, numberquestion);
    if (given.target) target = *given.target;
    else takeanswer(a, target);
    run.view.scrollpoint = 1.0;

    writesetmenu(c);
    replacequestion(c, numberquestion, setquestion);
    std::optional<fractions::numberset> set = given.set;
    if (!set) {
        takeanswer(a, numtype);
        set = fractions::setofcode(numtype);
        if (!set) return reject(c, setquestion);
    }

    replacequestion(c, setquestion, measurequestion);
    // An answer that is no number, or none at all, is rejected like the
    // others rather than taken silently as the linear measure.
    std::optional<fractions::measure> m = given.measure;
    if (!m) {
        const bool answered = takeanswer(a, errortype);
        m = fractions::measureofcode(errortype);
        if (!answered || !m) return reject(c, measurequestion);
    }

    run.table.search.emplace(target, *set, *m, run.table.bounds);
    initcursor();
    placecursor(0, 0);
    beginkeypolling();
    maketablewithnotice(run);
    return true;
}
