#pragma once
#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>

#include "app.h"
#include "scale.h"

// The listing: the rows of the table printed one a line, for a pipe, a file
// or another program, instead of the screen.

// scl is a scale's file (listscale): a Scala file of each degree's last row;
// svg a plot of one number's rows (plotlisting.h).
enum class listformat { text, csv, json, scl, svg };

// The options of the rows, for the listing and the table alike.
struct listingoptions {
    bool list = false;  // the listing even with the output a terminal
    // --rows: all, or `rows`; rowsgiven where it was given at all.
    bool allrows = false;
    std::uint64_t rows = pagerows;
    bool rowsgiven = false;
    listformat format = listformat::text;
    // Bounds that end the rows, and the search with them (rowbounds).
    std::optional<std::uint64_t> maxdenominator;
    std::optional<double> within;
};

// Where the listing's rows end: --rows N, or all with --rows all; without
// --rows, a page (25), unless a bound is given: then the bound ends them.
rowbounds listingbounds(const listingoptions &options);
// Where the table's rows end: the table pages on without end, but for the
// bounds and --rows N that are given.
rowbounds tablebounds(const listingoptions &options);

// The format's header line ("" for one without), and a row as one line,
// both ending with the format's line end. The texts of a row need the
// arithmetic's modes (text/extended.h) to be in force.
std::string listingheader(listformat format);
void appendlistingrow(std::string &text, listformat format, const fractions::row &row);

using clockread = std::uint64_t (*)();

// Reads the answers not given from input the way the dialogue reads them
// (asking on standard error where input is a terminal), then prints the
// rows on standard output as they are found. Returns the exit status.
int listing(const listingoptions &options, const givenanswers &given, std::istream &input,
            clockread clock = ticksnow);

// The same for each pitch of a scale in turn, the set and the measure read
// as above (the pitches are the numbers): the rows and bounds of each
// degree as a listing of its pitch has them. The text listing puts a line
// naming the degree and its pitch before the degree's rows; csv and json
// begin each row with the degree (from 1) and the pitch as written; scl
// writes, once all degrees are done, the Scala file of each degree's last
// row, or nothing, with a message, where a degree has no ratio.
int listscale(const listingoptions &options, const scale &s, const givenanswers &given, std::istream &input,
              clockread clock = ticksnow);
