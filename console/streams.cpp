#include "console.h"

bool isterminalstream(standardstream stream) { return platform::isterminal(stream); }

writestatus writetostream(standardstream stream, const char *bytes, std::size_t length,
                          std::string &reason) {
    return platform::writestandard(stream, bytes, length, reason);
}

void startlisting() { platform::beginlisting(); }

bool interruptcame() { return platform::interruptrequested(); }

int finishlisting(listingend how, int status) { return platform::endlisting(how, status); }

std::uint64_t ticksnow() { return platform::coarsecounternow(); }

std::uint64_t tickspersecond() { return platform::counterfrequency(); }
