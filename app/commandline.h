#pragma once
#include <optional>
#include <string>

#include "app.h"
#include "listing.h"

// The command line: fractions [options] [NUMBER [SET [MEASURE]]], or with a
// scale in place of NUMBER, fractions [options] --scale FILE|--edo N [SET
// [MEASURE]].

constexpr int usagestatus = 2;  // an unknown option or a bad option value

struct commandline {
    givenanswers answers;
    listingoptions listing;
    // A scale: the one --edo makes, or the file --scale names, read by the
    // program (scalefile) before anything else is done; and what it was made
    // from, for the file written back: the file's name quoted, or the --edo
    // option.
    std::optional<fractions::scale> givenscale;
    std::optional<std::string> scalefile;
    std::string scaleorigin;
    // Set when the command line alone ends the run (help, version, an
    // error): what goes to standard output and standard error, and the
    // exit status.
    bool finished = false;
    int status = 0;
    std::string out;
    const char *outname = "help";  // what out is, for a message when it cannot be written
    std::string err;
};

commandline parsecommandline(int argc, const char *const *argv);
