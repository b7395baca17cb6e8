#include "app.h"
#include "search/fractionsearch.h"

namespace {

std::size_t rowcount() { return search.fractionlist.size(); }

// The last row a page can hold, as a row count.
std::size_t pagefull() { return pagefirst() + pagerows - 1; }

void removenotice() { blankcolumns(view.texttablelength - 1, screenwidth); }

}  // namespace

// Runs the search on, showing each row as it is found, until the page holds
// pagerows rows or the search ends; the notice goes with the last write.
void fillphase() {
    while (rowcount() < pagefull() && !search.flag) {
        const std::size_t before = rowcount();
        getfraction();
        const bool added = rowcount() != before;
        if (added) insertrow(static_cast<int>(rowcount() - pagefirst()) + firstrow);
        if (added || search.flag) {
            if (rowcount() == pagefull() || search.flag) removenotice();
            flushscreen();
        }
    }
}

namespace {

// Down past the rows found while the search runs: the next page is drawn
// with the notice, and reaches the console with its first new row.
void extension() {
    view.scrollpoint += pagestep;
    maketablewithnotice();
    fillphase();
}

void movepage(int rows) {
    view.scrollpoint += rows;
    maketable();
    flushscreen();
}

void up() {
    if (view.scrollpoint > pagestep) movepage(-pagestep);
}

void down() {
    if (rowcount() > pagefull()) movepage(pagestep);
    else if (!search.flag) extension();
}

}  // namespace

void keypass() {
    if (pollkey(upslot, vkup)) up();
    if (pollkey(downslot, vkdown)) down();
    framewait();
}
