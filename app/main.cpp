#include <iostream>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>

#include "answers.h"
#include "app.h"
#include "commandline.h"
#include "listing.h"
#include "memory.h"

namespace {

// Help, version or a usage error; a help or version that cannot be written
// fails too.
int printfinished(const commandline &c) {
    std::string reason;
    const writestatus out = writetostream(standardstream::output, c.out.data(), c.out.size(), reason);
    if (out == writestatus::failed) {
        writemessage(std::string("the ") + c.outname + " could not be written: " + reason);
        return rejectstatus;
    }
    writetostream(standardstream::error, c.err.data(), c.err.size(), reason);
    return c.status;
}

// The file --scale names, taken as a scale; one line on standard error
// where it is none.
bool scalefile(commandline &c) {
    try {
        c.givenscale = fractions::scale::readfile(*c.scalefile);
    } catch (const std::invalid_argument &e) {
        writemessage(e.what());
        return false;
    }
    c.scaleorigin = fractions::quoted(*c.scalefile);
    return true;
}

int nokeyboard() {
    writemessage("no terminal to read the keys from; run it in a terminal, or with --list");
    return noconsolestatus;
}

// One run, from the command line to the end of the table or the listing.
int runprogram(int argc, char **argv) {
    commandline c = parsecommandline(argc, argv);
    if (c.finished) return printfinished(c);
    if (c.scalefile && !scalefile(c)) return rejectstatus;
    // A scale is listed wherever the output goes: the table holds one number's rows.
    if (c.givenscale) return listscale(c.listing, *c.givenscale, c.scaleorigin, c.answers, std::cin);
    // Without a terminal to draw on, the rows are printed instead.
    if (c.listing.list || !isterminalstream(standardstream::output))
        return listing(c.listing, c.answers, std::cin);
    switch (openconsole()) {
    case openstatus::opened:
        break;
    case openstatus::outputnotconsole:
        return listing(c.listing, c.answers, std::cin);
    case openstatus::nokeyboard:
        return nokeyboard();
    }
    // The whole state of the table's run, handed down from here.
    tablerun run;
    run.table.bounds = tablebounds(c.listing);
    answerinput input;
    if (!dialogue(run, input, c.answers)) return rejectstatus;
    fillphase(run);
    for (;;) keypass(run);
}

}  // namespace

int main(int argc, char **argv) {
    holdstandardstreams();
    try {
        return runprogram(argc, argv);
    } catch (const std::bad_alloc &failure) {
        // The line on the terminal as it was found, not on the table's screen.
        closeconsole();
        writemessage(memorymessage(failure));
        return rejectstatus;
    }
}
