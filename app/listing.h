#pragma once
#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>

#include "app.h"

// The listing: the rows of the table printed one a line, for a pipe, a file
// or another program, instead of the screen.

// scl is a scale's file (listscale): a Scala file of each degree's last row;
// svg a plot of one number's rows (plotlisting.h).
enum class listformat { text, csv, json, scl, svg };

// The options of the rows, for the listing and the table alike.
struct listingoptions {
    bool list = false;  // the listing even with the output a terminal
    listformat format = listformat::text;
    // --rows N (none for --rows all), --max-denominator and --within as
    // given, each read once; rowsgiven where --rows was given at all.
    fractions::options given{};
    bool rowsgiven = false;
};

// Where the listing's rows end, and its search with them: --rows N, or all
// with --rows all; without --rows, a page (25), unless a bound is given:
// then the bound ends them.
fractions::options listingbounds(const listingoptions &options);
// Where the table's rows end: the table pages on without end, but for the
// bounds and --rows N that are given.
fractions::options tablebounds(const listingoptions &options);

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
int listscale(const listingoptions &options, const fractions::scale &s, const std::string &origin,
              const givenanswers &given, std::istream &input, clockread clock = ticksnow);
