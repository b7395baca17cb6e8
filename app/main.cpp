#include <iostream>
#include <string>

#include "commandline.h"
#include "fractions.h"
#include "listing.h"

namespace {

// Help, version or a usage error; a help that cannot be written fails too.
int printfinished(const commandline &c) {
    std::string reason;
    const platform::writestatus out =
        platform::writestandard(platform::standardstream::output, c.out.data(), c.out.size(), reason);
    if (out == platform::writestatus::failed) {
        const std::string message = "fractions: the help could not be written: " + reason + '\n';
        platform::writestandard(platform::standardstream::error, message.data(), message.size(), reason);
        return rejectstatus;
    }
    platform::writestandard(platform::standardstream::error, c.err.data(), c.err.size(), reason);
    return c.status;
}

}  // namespace

int main(int argc, char **argv) {
    const commandline c = parsecommandline(argc, argv);
    if (c.finished) return printfinished(c);
    // Without a terminal to draw on, the rows are printed instead.
    if (c.listing.list || !platform::isterminal(platform::standardstream::output) ||
        !platform::openconsole())
        return listing(c.listing, c.answers, std::cin);
    if (!dialogue(std::cin, c.answers)) return rejectstatus;
    fillphase();
    for (;;) keypass();
}
