#pragma once
#include <map>
#include <sstream>
#include <string>

#include "app/app.h"
#include "console/memoryconsole.h"
#include "search/fractionsearch.h"
#include "searchfixture.h"

using memoryconsole::memory;

// Every subsystem's state as at program start.
inline void startfresh() {
    search = searchstate{};
    console = consolestate{};
    pacing = frameclock{};
    keyrepeat = keyrepeatstate{};
    view = viewstate{};
    memory = memoryconsole::state{};
}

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
inline std::string drawn() { return trimlines(memoryconsole::screentext(console.screen)); }

// A screen of 30 lines, blank but for the rows given.
inline std::string screenwith(const std::map<int, std::string> &rows) {
    std::string text;
    for (int row = 0; row < screenheight; ++row) {
        const auto at = rows.find(row);
        text += (at == rows.end() ? "" : at->second) + '\n';
    }
    return text;
}

inline bool answer(const std::string &answers) {
    std::istringstream input(answers);
    return dialogue(input);
}

// Runs the search on until it has recorded the given number of rows.
inline void findrows(std::size_t rows) {
    while (search.fractionlist.size() < rows && !search.flag) getfraction();
}
