#pragma once
#include <map>
#include <sstream>
#include <string>

#include "app/app.h"
#include "console/memoryconsole.h"
#include "searchfixture.h"

using memoryconsole::memory;

// The in-memory console as at program start; each test makes its own run.
inline void startfresh() { memory = memoryconsole::state{}; }

// A screen text with the trailing blanks of every line cut, so that the
// expected screens can be written as plain literals of 30 lines.
inline std::string trimlines(const std::string &text) {
    std::string result;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        line.erase(line.find_last_not_of(' ') + 1);
        result += line + '\n';
    }
    return result;
}

inline std::string shown(std::size_t transfer) {
    return trimlines(memoryconsole::screentext(memory.snapshots.at(transfer).data()));
}
inline std::string lastshown() { return shown(memory.snapshots.size() - 1); }
// The grid as drawn (rows 0 to 29), whether or not transferred.
inline std::string drawn(const tablerun &run) { return trimlines(memoryconsole::screentext(run.console.screen)); }

// A screen of 30 lines, blank but for the rows given.
inline std::string screenwith(const std::map<int, std::string> &rows) {
    std::string text;
    for (int row = 0; row < screenheight; ++row) {
        const auto at = rows.find(row);
        text += (at == rows.end() ? "" : at->second) + '\n';
    }
    return text;
}

inline bool answer(tablerun &run, const std::string &answers) {
    std::istringstream input(answers);
    return dialogue(run, input);
}

// Answers given before the dialogue, the set and the measure by their codes.
inline givenanswers given(std::optional<double> target, std::optional<int> numtype = std::nullopt,
                          std::optional<int> errortype = std::nullopt) {
    givenanswers a;
    a.target = target;
    if (numtype) a.set = fractions::setofcode(*numtype);
    if (errortype) a.measure = fractions::measureofcode(*errortype);
    return a;
}

// The table's search opened for answers that pass, as the dialogue opens it.
inline void opentable(tablerun &run, double target, int numtype, int errortype) {
    run.table.search.emplace(target, fractions::numberset::fromcode(numtype),
                             errortype == 1 ? fractions::measure::logarithmic : fractions::measure::linear);
}

// Runs the search on until it has recorded the given number of rows.
inline void findrows(tablerun &run, std::size_t rows) {
    while (run.table.rows.size() < rows && !run.table.flag) getfraction(run.table);
}
