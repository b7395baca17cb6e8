#include "app.h"

namespace {

std::size_t rowcount(const tablerun &run) { return run.table.rows.size(); }

// The last row a page can hold, as a row count.
std::size_t pagefull(const tablerun &run) { return pagefirst(run.view) + pagerows - 1; }

void removenotice(tablerun &run) { blankcolumns(run.console, run.view.texttablelength - 1, screenwidth); }

}  // namespace

void getfraction(tablestate &table) {
    if (table.flag) return;
    if (const std::optional<fractions::row> r = table.search->next()) table.rows.push_back(*r);
    table.flag = table.search->ended();
}

// Runs the search on, showing each row as it is found, until the page holds
// pagerows rows or the search ends; the notice goes with the last write.
void fillphase(tablerun &run) {
    tablestate &table = run.table;
    while (rowcount(run) < pagefull(run) && !table.flag) {
        const std::size_t before = rowcount(run);
        getfraction(table);
        const bool added = rowcount(run) != before;
        if (added) insertrow(run, static_cast<int>(rowcount(run) - pagefirst(run.view)) + firstrow);
        if (added || table.flag) {
            if (rowcount(run) == pagefull(run) || table.flag) removenotice(run);
            flushscreen(run.console);
        }
    }
}

namespace {

// Down past the rows found while the search runs: the next page is drawn
// with the notice, and reaches the console with its first new row.
void extension(tablerun &run) {
    run.view.scrollpoint += pagestep;
    maketablewithnotice(run);
    fillphase(run);
}

void movepage(tablerun &run, int rows) {
    run.view.scrollpoint += rows;
    maketable(run);
    flushscreen(run.console);
}

void up(tablerun &run) {
    if (run.view.scrollpoint > pagestep) movepage(run, -pagestep);
}

void down(tablerun &run) {
    if (rowcount(run) > pagefull(run)) movepage(run, pagestep);
    else if (!run.table.flag) extension(run);
}

}  // namespace

void keypass(tablerun &run) {
    keyrepeatstate &keys = run.console.keyrepeat;
    if (pollkey(keys, upslot, vkup)) up(run);
    if (pollkey(keys, downslot, vkdown)) down(run);
    framewait(run.console);
}
