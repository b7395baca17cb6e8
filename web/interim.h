#pragma once
// What the page needs that the library does not give yet, each as the
// command line has it: the bounds of a table, a measure's label, the walk's
// progress, a quoted text, and the scale listing's texts; on the public header, the program's
// reading of scales (app/scale.h) and the text layer's quoting, to give way
// to the library's own.
#include <fractions/fractions.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/scale.h"

// The bounds that end a table's rows (--rows, --max-denominator, --within):
// before the first row whose denominator is above maxdenominator (an
// infinite one is above every bound), after the first whose error is at most
// `within` in size, and after `rows` rows. Not given, rows has no end in the
// table; the listing takes 25.
struct webbounds {
    std::optional<std::uint64_t> rows;
    bool allrows = false;  // "all" given
    std::optional<std::uint64_t> maxdenominator;
    std::optional<double> within;
};

// The bounds' texts as the command line reads its options' values, "" for
// one not given; a bad one throws std::invalid_argument with the command
// line's message.
webbounds readbounds(const char *rows, const char *maxdenominator, const char *within);

// The same bounds as the listing takes them: 25 rows where neither rows nor
// another bound is given.
webbounds listingbounds(webbounds b);

bool beyondbounds(const webbounds &b, const fractions::row &r);
bool lastwithinbounds(const webbounds &b, const fractions::row &r, std::size_t count);

const char *measurelabel(fractions::measure m);

// The denominator a search's walk has reached, for a report of its progress.
double reacheddenominator(const fractions::search &s);

// A text in a message, quoted as the command line quotes it.
std::string quoted(std::string_view text);

// The message for a bad --edo value.
std::string edomessage(std::string_view text);

// A scale's listing in the format named (csv, json or scl), from each
// degree's rows; for scl, where a degree has no ratio, the message instead.
std::string scaletexts(const scale &s, const std::vector<const std::vector<fractions::row> *> &degrees,
                       fractions::numberset set, fractions::measure m, const webbounds &b, std::string_view format);
