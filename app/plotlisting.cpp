#include "plotlisting.h"

void appendplot(std::string &text, const plotrows &plot, const fractions::search &search) {
    fractions::writeplot(text, plot.rows.data(), plot.rows.size(), search.number(), search.set(),
                         search.errormeasure());
}
