#pragma once
#include <string>
#include <vector>

#include <fractions/fractions.h>

// --format svg: the listing's rows kept as they are found, and written at
// its end as one plot of their errors against their denominators.
struct plotrows {
    std::vector<fractions::row> rows;
};

inline void keepforplot(plotrows &plot, const fractions::row &r) { plot.rows.push_back(r); }

// The plot of the rows kept, for the search that found them.
void appendplot(std::string &text, const plotrows &plot, const fractions::search &search);
