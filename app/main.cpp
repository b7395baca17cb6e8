#include <iostream>
#include <string>

#include "app.h"
#include "commandline.h"
#include "listing.h"

namespace {

// Help, version or a usage error; a help or version that cannot be written
// fails too.
int printfinished(const commandline &c) {
    std::string reason;
    const writestatus out = writetostream(standardstream::output, c.out.data(), c.out.size(), reason);
    if (out == writestatus::failed) {
        const std::string message =
            std::string("fractions: the ") + c.outname + " could not be written: " + reason + '\n';
        writetostream(standardstream::error, message.data(), message.size(), reason);
        return rejectstatus;
    }
    writetostream(standardstream::error, c.err.data(), c.err.size(), reason);
    return c.status;
}

int nokeyboard() {
    const std::string message =
        "fractions: no terminal to read the keys from; run it in a terminal, or with --list\n";
    std::string reason;
    writetostream(standardstream::error, message.data(), message.size(), reason);
    return noconsolestatus;
}

}  // namespace

int main(int argc, char **argv) {
    const commandline c = parsecommandline(argc, argv);
    if (c.finished) return printfinished(c);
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
    answerinput input;
    if (!dialogue(run, input, c.answers)) return rejectstatus;
    fillphase(run);
    for (;;) keypass(run);
}
