#include "console.h"

namespace {

// Lag beyond this many frame periods is dropped rather than made up.
constexpr std::uint64_t catchupframes = 8;

}  // namespace

void framesleep(frameclock &c) {
    c.tempcounter = platform::counternow();
    std::uint64_t elapsed = c.tempcounter - c.timecounter;
    if (elapsed > catchupframes * c.frameint) {
        c.timecounter = c.tempcounter - catchupframes * c.frameint;
        elapsed = catchupframes * c.frameint;
    }
    // Blocks in the platform until the deadline instead of spinning on the
    // counter; the loop re-reads the counter in case the wait returns early.
    while (elapsed < c.frameint) {
        platform::waituntil(c.timecounter + c.frameint);
        c.tempcounter = platform::counternow();
        elapsed = c.tempcounter - c.timecounter;
    }
    c.timecounter += c.frameint;
}

void framewait(consolestate &console) {
    const keyrepeatstate &k = console.keyrepeat;
    const bool idle = k.daskeys[upslot] == 0 && k.daskeys[downslot] == 0;
    if (idle && platform::waitforkeys()) {
        // The frame clock never runs ahead of the counter, so the difference
        // is the time since the current period began.
        frameclock &c = console.pacing;
        c.tempcounter = platform::counternow();
        c.timecounter += (c.tempcounter - c.timecounter) / c.frameint * c.frameint;
    }
    framesleep(console.pacing);
}
